// The bounded JSON reader: nesting up to the bound is read, one level more is refused as a parse error, brackets
// inside strings do not count, and hostile depths end quickly instead of exhausting the stack.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Json.h"

namespace {

// With closed false the text stops after its opening brackets: nested(2) is "[[]]", nested(2,
// false) is "[[". The unclosed form is broken JSON anyway, so the table also checks the message to
// be sure it was refused for its depth.
std::string nested(unsigned depth, bool closed = true) {
  return std::string(depth, '[') + (closed ? std::string(depth, ']') : std::string());
}

// The innermost value is a plain 1, which adds no level: nestedObjects(2) is {"a":{"a":1}}, two
// levels deep.
std::string nestedObjects(unsigned depth) {
  std::string text;
  for (unsigned i = 0; i < depth; ++i) text += "{\"a\":";
  return text + "1" + std::string(depth, '}');
}

TEST(Json, NestingIsBoundedWhereverItComesFrom) {
  const unsigned bound = engine::json::MAX_DEPTH;
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
  };
  // In the mixed rows the outer object takes one level, so nested(bound - 1) inside it lands
  // exactly on the bound, and the extra array in the next row goes one over.
  const Case cases[] = {
      {"at the bound", nested(bound), true},
      {"one level more", nested(bound + 1), false},
      {"objects and arrays mixed", R"({"a":)" + nested(bound - 1) + "}", true},
      {"objects and arrays mixed, one more", R"({"a":[)" + nested(bound - 1) + "]}", false},
      {"brackets inside strings do not count", R"({"a": "[[[[{{{{", "b": "\"[[", "c": [ { } ]})", true},
      {"200,000 opened arrays", nested(200000, false), false},
      {"200,000 balanced arrays", nested(200000), false},
      {"200,000 nested objects", nestedObjects(200000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rapidjson::Document document;
    std::string error;
    EXPECT_EQ(engine::json::parse(document, c.text, &error), c.accepted) << error;
    EXPECT_EQ(document.HasParseError(), !c.accepted);
    if (!c.accepted) {
      // A refused text leaves a null document, so a caller can't pick up a half-built tree.
      EXPECT_TRUE(document.IsNull());
      EXPECT_NE(error.find("nesting deeper than " + std::to_string(bound)), std::string::npos) << error;
    } else {
      EXPECT_TRUE(error.empty()) << error;
    }
  }
}

TEST(Json, SyntaxErrorsKeepTheReadersOwnReport) {
  struct Case {
    const char* text;
    rapidjson::ParseErrorCode code;
    size_t offset;
  };
  // Offsets count bytes from 0. In {"a" 1} the reader wants a colon but meets the 1 at offset 5;
  // "[1,2" ends after four bytes, so its error sits at 4, the end.
  const Case cases[] = {
      {"", rapidjson::kParseErrorDocumentEmpty, 0},
      {"[1,2", rapidjson::kParseErrorArrayMissCommaOrSquareBracket, 4},
      {"{\"a\" 1}", rapidjson::kParseErrorObjectMissColon, 5},
      {"[1] x", rapidjson::kParseErrorDocumentRootNotSingular, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const rapidjson::Document document = engine::json::parse(c.text, &error);
    EXPECT_TRUE(document.HasParseError());
    EXPECT_EQ(document.GetParseError(), c.code);
    EXPECT_EQ(document.GetErrorOffset(), c.offset);
    EXPECT_NE(error.find("offset " + std::to_string(c.offset)), std::string::npos) << error;
  }
}

TEST(Json, OptionsSetTheBoundAndComments) {
  engine::json::Options options;
  options.maxDepth = 2;
  EXPECT_TRUE(engine::json::parse("[[1]]", nullptr, options).IsArray());
  EXPECT_TRUE(engine::json::parse("[[[1]]]", nullptr, options).HasParseError());

  // The newline ends the // comment; without it the closing brace would belong to the comment.
  const char* commented = "/* a */ {\"a\": 1 // b\n}";
  EXPECT_TRUE(engine::json::parse(commented).HasParseError());
  options.comments = true;
  const rapidjson::Document document = engine::json::parse(commented, nullptr, options);
  ASSERT_TRUE(document.IsObject());
  EXPECT_EQ(document["a"].GetInt(), 1);
}

TEST(Json, ReadsWhatTheDocumentsOwnParseReads) {
  // Strings with escapes and a byte-order mark, numbers of every kind, a parse into a document whose
  // last parse failed.
  rapidjson::Document document;
  // Leaves an error in the document, which the next parse has to clear.
  document.Parse("[1,2");
  const std::string text =
      "\xEF\xBB\xBF{\"s\":\"a\\u00e9\\n\",\"i\":-3,\"u\":4000000000,\"d\":2.5,\"b\":true,\"n\":null}";
  ASSERT_TRUE(engine::json::parse(document, text));
  ASSERT_TRUE(document.IsObject());
  EXPECT_STREQ(document["s"].GetString(), "a\xC3\xA9\n");
  EXPECT_EQ(document["i"].GetInt(), -3);
  EXPECT_EQ(document["u"].GetUint(), 4000000000u);
  EXPECT_DOUBLE_EQ(document["d"].GetDouble(), 2.5);
  EXPECT_TRUE(document["b"].GetBool());
  EXPECT_TRUE(document["n"].IsNull());
  EXPECT_FALSE(document.HasParseError());
}

}  // namespace
