#pragma once
// File access for the engine and the game: packaged assets (read-only, under the assets root) and the writable
// folder (settings, copied configuration).
//
// Asset names are relative to the assets root; an absolute name or one that climbs out of the root with ".." is
// refused (logged once per name), so a name read from content can never reach outside the package. Functions that
// take "relative or absolute" treat an absolute path as a plain file-system path. Reads are bounded
// (MAX_FILE_SIZE); writes are atomic: a temporary file in the same folder, written, fsync'ed, then renamed over the
// target, so a reader sees the old file or the new one, never a part.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AssetSource;

class FileUtils {
public:
  // Larger files are refused with a log line.
  static constexpr size_t MAX_FILE_SIZE = 64u << 20;

  static FileUtils* getInstance();
  static void destroyInstance();

  // Default: "assets/" next to the executable when that folder exists (a build folder links the source tree's
  // there); else the installed data folder relative to the executable (games/../share/tressmoor/ once installed);
  // else "assets/" next to the executable, with a log line.
  // Setting a folder drops an asset source.
  void setAssetsRoot(const std::string& folder);
  const std::string& getAssetsRoot() const { return _assetsRoot; }
  // Reads packaged assets from `source` (a device's application package) instead of a folder. Their full paths
  // are `root` + name ("/android_asset/images/x.png"): no such file exists on the file system, every read or check
  // of a path under the root goes to the source. nullptr goes back to the default folder.
  void setAssetSource(std::unique_ptr<AssetSource> source, const std::string& root = "/android_asset/");
  AssetSource* getAssetSource() const { return _source.get(); }

  // Packaged assets that arrive in parts while the game runs (the web page mounts its later data packages in the
  // background): `complete` answers whether every part is in, `awaited` hears that the game waits for them (true;
  // the page shows its progress then) or no longer does (false). Without them, as on every other platform, the
  // assets are complete from the start.
  struct AssetArrival {
    std::function<bool()> complete;
    std::function<void(bool waiting)> awaited;
  };
  void setAssetArrival(AssetArrival arrival) { _arrival = std::move(arrival); }
  bool areAssetsComplete() const { return !_arrival.complete || _arrival.complete(); }
  // The game waits for the rest of its assets (true), or no longer (false).
  void setWaitingForAssets(bool waiting) const {
    if (_arrival.awaited) _arrival.awaited(waiting);
  }

  // Default: $XDG_DATA_HOME/tressmoor/ or ~/.local/share/tressmoor/ (UserFolders.h); without any home folder, a
  // private folder made for this run (one line says so). Created on demand; ends with '/'. "" only when not even
  // a private folder can be made: nothing is saved then.
  std::string getWritablePath() const;
  void setWritablePath(const std::string& folder);

  // Where the machine's derived files go (compiled shader programs): they belong to the device and its driver,
  // not to the game's saved state, so the writable folder does not move it. Default: $XDG_CACHE_HOME/tressmoor/
  // or ~/.cache/tressmoor/; "" = no cache (also the default without any home folder). Ends with '/'; not created here
  // (its users create it when they write). Set it before the renderer is made: the GL thread reads it.
  const std::string& getCachePath() const { return _cachePath; }
  void setCachePath(const std::string& folder);

  // A packaged asset's absolute path; "" when the name is refused or no such file exists.
  std::string fullPathForFilename(const std::string& filename) const;
  // The path of a file that content names (a particle texture, an atlas page image), looked up next to the file
  // naming it: `folder` (that file's folder, ending with '/', or empty) followed by `name`. Such a name is
  // relative and never climbs with ".."; any other is refused (logged once per name) and gives "".
  static std::string contentPath(const std::string& folder, const std::string& name);
  // Relative = packaged asset, absolute = file system.
  bool isFileExist(const std::string& filename) const;
  // Empty when missing, unreadable or too large (logged).
  std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
  std::string getStringFromFile(const std::string& filename) const;

  // Need no instance: a thread other than the main one (the GL thread saving compiled programs) may write.
  static bool writeStringToFile(const std::string& text, const std::string& absolutePath);
  static bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& absolutePath);

  // Creates a folder and its parents; true when it exists afterwards.
  static bool createDirectories(const std::string& folder);
  // The folder holding the running executable, ending with '/' ("" when unknown).
  static std::string executableFolder();

  FileUtils(const FileUtils&) = delete;
  FileUtils& operator=(const FileUtils&) = delete;

private:
  FileUtils();
  ~FileUtils();

  // The file-system path for a relative-or-absolute name; "" when refused.
  std::string resolve(const std::string& filename) const;
  // resolve(), logging a missing asset once.
  std::string resolveForReading(const std::string& filename) const;
  // Buffer: std::string or std::vector<uint8_t>.
  template <typename Buffer>
  bool readFile(const std::string& path, Buffer* out) const;
  static bool writeAtomically(const void* data, size_t size, const std::string& absolutePath);
  // The name inside the asset source of a full path under its root; "" when the path is not one of its assets.
  std::string sourceName(const std::string& path) const;

  std::string _assetsRoot;
  std::unique_ptr<AssetSource> _source;
  AssetArrival _arrival;
  mutable std::string _writablePath;
  mutable bool _writableCreated = false;
  mutable bool _privateTried = false;  // the private folder of a run without a home was made, or tried
  std::string _cachePath;
};

}  // namespace engine
