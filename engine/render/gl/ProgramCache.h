#pragma once
// Linked shader programs saved as driver binaries, so a later launch loads them instead of compiling: the first
// compile of a process sets up the driver's whole shader compiler, which costs far more than loading a binary.
//
// One file per program in the cache folder, named by a hash of everything a binary depends on: the driver's
// vendor, renderer, version and shading-language version, the binary formats it offers, both shader sources and
// the attribute bindings. A driver update or a changed shader therefore looks for another file. The file is a small
// header (magic, version, binary format, payload length, payload CRC-32, CRC-32 of the naming text) and the
// driver's bytes; the header is checked before the driver sees the bytes, payloads over MAX_BINARY_SIZE are
// refused. A file that is there but refused (damaged, from another build, rejected by the driver) is logged once
// and deleted, so the program compiles from source and the new binary replaces it. Saves are atomic (FileUtils).
//
// Without the driver's program-binary support, or with no folder, nothing is loaded or saved and nothing is
// logged. Needs the GL context current when made and whenever it loads or saves.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ProgramCache {
public:
  static constexpr size_t MAX_BINARY_SIZE = 1u << 20;

  struct Attribute {
    const char* name;
    uint32_t location;
  };
  // What a program is linked from.
  struct Sources {
    const char* vertex;
    const char* fragment;
    std::vector<Attribute> attributes;
  };

  // Disabled: loads nothing, saves nothing.
  ProgramCache() = default;
  // Reads the driver's identity and binary formats from the current context. `folder` "" = disabled; it is
  // created on the first save.
  explicit ProgramCache(const std::string& folder);

  bool isEnabled() const { return !_folder.empty(); }

  // A program linked from the saved binary of `sources`, or 0 when there is none the driver takes.
  uint32_t load(const Sources& sources);
  // Saves the binary of `program`, linked from `sources`. A failure is one log line.
  void save(const Sources& sources, uint32_t program);

  // The file holding the binary of `sources` ("" when disabled).
  std::string filePath(const Sources& sources) const;

  // Programs loaded from a file, and those that were looked for and had to compile.
  int getHits() const { return _hits; }
  int getMisses() const { return _misses; }

private:
  std::string namingText(const Sources& sources) const;
  std::string pathFor(const std::string& namingText) const;

  std::string _folder;                    // ends with '/'; "" = disabled
  std::string _driver;                    // the driver's identity and formats, part of every naming text
  std::vector<uint32_t> _formats;         // the binary formats the driver accepts
  void (*_programBinary)() = nullptr;     // glProgramBinaryOES
  void (*_getProgramBinary)() = nullptr;  // glGetProgramBinaryOES
  int _hits = 0;
  int _misses = 0;
};

}  // namespace engine
