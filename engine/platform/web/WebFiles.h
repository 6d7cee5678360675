#pragma once
// The writable folder of the web build: an IDBFS mount whose files live in memory and are copied to IndexedDB.
// load() mounts it and reads the saved files in (before the game starts, so the store opens on them); save()
// copies what changed since the last copy, after every store flush and when the page is hidden. Only one copy runs
// at a time: a save asked for meanwhile runs when it ends. A refused copy is reported to the key-value store
// (KeyValueStore::persistFailed), which says that progress cannot be saved and copies again at its next flush; a
// folder that could not be loaded is never copied over what the browser keeps.

#include <functional>
#include <string>

namespace engine::web {

// Gives the page's file system the file-creation mask of a desktop process (022): Emscripten starts with 0777,
// which makes every new file unreadable, even to the copy into IndexedDB.
void useDesktopFileMask();
// Mounts `folder` and loads it; `loaded` runs once with whether the saved files were read (false: the folder is
// empty in memory, with a log line saying why).
void loadWritableFolder(const std::string& folder, std::function<void(bool loaded)> loaded);
// Copies the folder's changes to IndexedDB; the outcome goes to the key-value store.
void saveWritableFolder();
// Installs saveWritableFolder() as the key-value store's persistence step.
void persistStoreInWritableFolder();

}  // namespace engine::web
