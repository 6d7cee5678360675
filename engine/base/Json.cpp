#include "engine/base/Json.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace engine::json {

namespace {

// Passes every event on to the document and stops the reader as soon as one container more than allowed opens.
class DepthBound {
public:
  DepthBound(rapidjson::Document& document, unsigned maxDepth) : _document(document), _maxDepth(maxDepth) {}

  bool tooDeep() const { return _tooDeep; }

  bool Null() { return _document.Null(); }
  bool Bool(bool b) { return _document.Bool(b); }
  bool Int(int i) { return _document.Int(i); }
  bool Uint(unsigned u) { return _document.Uint(u); }
  bool Int64(int64_t i) { return _document.Int64(i); }
  bool Uint64(uint64_t u) { return _document.Uint64(u); }
  bool Double(double d) { return _document.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType length, bool copy) { return _document.RawNumber(s, length, copy); }
  bool String(const char* s, rapidjson::SizeType length, bool copy) { return _document.String(s, length, copy); }
  bool Key(const char* s, rapidjson::SizeType length, bool copy) { return _document.Key(s, length, copy); }
  bool StartObject() { return open() && _document.StartObject(); }
  bool EndObject(rapidjson::SizeType count) {
    --_depth;
    return _document.EndObject(count);
  }
  bool StartArray() { return open() && _document.StartArray(); }
  bool EndArray(rapidjson::SizeType count) {
    --_depth;
    return _document.EndArray(count);
  }

private:
  bool open() {
    if (_depth >= _maxDepth) {
      _tooDeep = true;
      return false;
    }
    ++_depth;
    return true;
  }

  rapidjson::Document& _document;
  unsigned _maxDepth;
  unsigned _depth = 0;
  bool _tooDeep = false;
};

template <unsigned Flags>
rapidjson::ParseResult read(rapidjson::Document& document, std::string_view text, DepthBound& bound) {
  rapidjson::ParseResult result;
  auto generate = [&](rapidjson::Document&) {
    // The same stream as the document's own Parse (a leading byte-order mark is skipped).
    rapidjson::MemoryStream bytes(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
    rapidjson::Reader reader;
    result = reader.Parse<Flags>(stream, bound);
    return !result.IsError();
  };
  document.Populate(generate);
  return result;
}

template <unsigned Flags>
void markRefused(rapidjson::Document& document, std::string_view text, size_t length) {
  // The document's own parse of the text read so far records the refusal where callers look for it
  // (HasParseError()); it ends inside an open container, so it cannot succeed. That text nests at most one level
  // deeper than the bound, and a syntax error lies where the bounded read reached it, so this parse recurses no
  // deeper than the bounded one.
  document.Parse<Flags>(text.data(), length);
  document.SetNull();
}

}  // namespace

rapidjson::Document parse(std::string_view text, std::string* error, const Options& options) {
  rapidjson::Document document;
  if (error) error->clear();
  DepthBound bound(document, options.maxDepth);
  const rapidjson::ParseResult result = options.comments ? read<rapidjson::kParseCommentsFlag>(document, text, bound)
                                                         : read<rapidjson::kParseDefaultFlags>(document, text, bound);
  if (!result.IsError()) return document;
  // Stopped where the nesting went too deep: only the part read so far is parsed again. A plain syntax error is
  // parsed again whole, which gives the document the reader's own error code and offset.
  const size_t length = bound.tooDeep() ? result.Offset() : text.size();
  if (options.comments) {
    markRefused<rapidjson::kParseCommentsFlag>(document, text, length);
  } else {
    markRefused<rapidjson::kParseDefaultFlags>(document, text, length);
  }
  if (error) {
    if (bound.tooDeep()) {
      *error = "nesting deeper than " + std::to_string(options.maxDepth) + " levels (offset " +
               std::to_string(result.Offset()) + ")";
    } else {
      *error = std::string(rapidjson::GetParseError_En(result.Code())) + " (offset " + std::to_string(result.Offset()) +
               ")";
    }
  }
  return document;
}

bool parse(rapidjson::Document& document, std::string_view text, std::string* error, const Options& options) {
  // A fresh document, so that nothing of an earlier parse (value or error) stays.
  rapidjson::Document parsed = parse(text, error, options);
  document.Swap(parsed);
  return !document.HasParseError();
}

}  // namespace engine::json
