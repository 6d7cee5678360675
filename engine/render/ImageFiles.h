#pragma once
// File access for images: asset-relative paths resolve through FileUtils, absolute paths read the file system.

#include <string>
#include <vector>

namespace engine {

// The absolute path of an image file: absolute paths unchanged, asset paths through FileUtils ("" when absent).
std::string resolveImagePath(const std::string& path);
// Reads the whole file (bounded by FileUtils::MAX_FILE_SIZE). False when missing, empty, unreadable or too large.
bool readImageFile(const std::string& path, std::vector<uint8_t>& bytes);
// The file a write of `path` makes: an absolute path as it is, a relative one taken from the working folder (as
// for a picture named on the command line); "" when the working folder cannot be known.
std::string imageWritePath(const std::string& path);
// Writes the file atomically (temporary file, then rename) at imageWritePath(path).
bool writeImageFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace engine
