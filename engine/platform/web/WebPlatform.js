// The browser's half of the web platform (an Emscripten JS library, linked with --js-library).
//
// The writable folder: an IDBFS mount whose files are kept in IndexedDB in IDBFS's own layout (database named
// after the mount point, store FILE_DATA, entries {timestamp, mode, contents}), but loaded and saved here rather
// than by FS.syncfs: a failed write (a full quota, a private window) must be reported, and IDBFS's own callbacks
// lose the error or never come back then. Loading skips an entry that is not a file or folder (logged) and goes on,
// so one damaged entry keeps the others. A folder that could not be loaded is never saved over: the game keeps
// its progress in memory and says it cannot be saved, instead of replacing what the browser kept.
//
// Also: the page's language and query string, opening an address, the full-screen toggle and the page's hide
// (pagehide) and show.

mergeInto(LibraryManager.library, {
  $TressmoorFiles__deps: ['$FS', '$IDBFS', 'free'],
#if INVOKE_RUN
  // The game's program (its main runs by itself) reads the saved files from IndexedDB as soon as its runtime is
  // loaded, while the page still compiles the program, and its mount takes them over (the scenario program, started
  // by its page, keeps its folder in memory and reads nothing).
  $TressmoorFiles__postset: 'TressmoorFiles.prefetch();',
#endif
  $TressmoorFiles: {
    STORE: 'FILE_DATA',
    // The writable folder of the game's program (src/main/WebMain.cpp), read ahead of its mount.
    PREFETCH_PATH: '/data',
    // Loading the saved files must not hold the game back for ever (a browser whose IndexedDB never answers).
    LOAD_TIMEOUT_MS: 10000,
    path: '',
    early: null,  // the read begun by prefetch: {path, result: [error, db, entries] once done, then: callback}
    db: null,
    loaded: false,
    remote: {},  // path -> timestamp (ms) of what IndexedDB holds
    saving: false,
    again: false,

    // Calls the engine's exported `name`(ok, message).
    report: function(name, ok, message) {
      var text = allocateUTF8(message || '');
      try {
        Module['_' + name](ok ? 1 : 0, text);
      } finally {
        _free(text);
      }
    },

    errorText: function(error) {
      if (!error) return 'unknown error';
      // The file system's own errors carry an errno.
      if (error.errno !== undefined && error.errno !== null) return 'file system error ' + error.errno;
      if (error.name) return error.name + (error.message ? ': ' + error.message : '');
      return String(error);
    },

    open: function(path, callback) {
      var factory = typeof indexedDB != 'undefined' ? indexedDB : null;
      if (!factory) return callback('this browser has no IndexedDB');
      var request;
      try {
        request = factory.open(path, IDBFS.DB_VERSION);
      } catch (e) {
        return callback(TressmoorFiles.errorText(e));
      }
      request.onupgradeneeded = function(event) {
        var db = event.target.result;
        var store = db.objectStoreNames.contains(TressmoorFiles.STORE) ?
            event.target.transaction.objectStore(TressmoorFiles.STORE) :
            db.createObjectStore(TressmoorFiles.STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onsuccess = function() {
        callback(null, request.result);
      };
      request.onerror = function(event) {
        event.preventDefault();
        callback(TressmoorFiles.errorText(request.error));
      };
      request.onblocked = function() {
        callback('the saved files are held by another tab of this game');
      };
    },

    // Every file and folder under the mount: path -> {timestamp, mode}.
    localSet: function() {
      var entries = {};
      var check = [TressmoorFiles.path];
      while (check.length) {
        var folder = check.pop();
        FS.readdir(folder).forEach(function(name) {
          if (name === '.' || name === '..') return;
          var path = folder + '/' + name;
          var stat = FS.stat(path);
          if (FS.isDir(stat.mode)) check.push(path);
          if (FS.isDir(stat.mode) || FS.isFile(stat.mode)) entries[path] = stat.mtime.getTime();
        });
      }
      return entries;
    },

    // Every entry of the database of `path`: callback(error, db, [[key, value], ...]).
    read: function(path, callback) {
      TressmoorFiles.open(path, function(error, db) {
        if (error) return callback(error);
        var entries = [];
        var transaction;
        try {
          transaction = db.transaction([TressmoorFiles.STORE], 'readonly');
          var cursor = transaction.objectStore(TressmoorFiles.STORE).openCursor();
          cursor.onsuccess = function(event) {
            var at = event.target.result;
            if (!at) return;
            entries.push([at.key, at.value]);
            at.continue();
          };
        } catch (e) {
          return callback(TressmoorFiles.errorText(e));
        }
        transaction.onabort = function() {
          callback(TressmoorFiles.errorText(transaction.error));
        };
        transaction.oncomplete = function() {
          callback(null, db, entries);
        };
      });
    },

    // Begins reading PREFETCH_PATH's database; load() takes the read over.
    prefetch: function() {
      if (typeof indexedDB == 'undefined' || typeof window == 'undefined') return;
      var early = {path: TressmoorFiles.PREFETCH_PATH, result: null, then: null};
      TressmoorFiles.early = early;
      TressmoorFiles.read(early.path, function(error, db, entries) {
        early.result = [error, db, entries];
        if (early.then) early.then.apply(null, early.result);
      });
    },

    load: function(done) {
      var finished = false;
      var finish = function(error) {
        if (finished) return;
        finished = true;
        clearTimeout(timer);
        TressmoorFiles.loaded = !error;
        done(error);
      };
      var timer = setTimeout(function() {
        finish('IndexedDB did not answer within ' + TressmoorFiles.LOAD_TIMEOUT_MS / 1000 + ' s');
      }, TressmoorFiles.LOAD_TIMEOUT_MS);
      var early = TressmoorFiles.early;
      TressmoorFiles.early = null;
      var loaded = function(error, db, entries) {
        if (error) return finish(error);
        TressmoorFiles.db = db;
        if (finished) return;
        // Folders before the files inside them.
        entries.sort(function(a, b) { return String(a[0]) < String(b[0]) ? -1 : 1; });
        entries.forEach(function(pair) {
          var path = String(pair[0]), entry = pair[1];
          var inside = path.indexOf(TressmoorFiles.path + '/') === 0 && path.indexOf('/../') < 0;
          var time = entry && entry.timestamp instanceof Date ? entry.timestamp : null;
          try {
            if (!inside || !time || typeof entry.mode != 'number') throw new Error('not a file or folder');
            if (FS.isDir(entry.mode)) {
              FS.mkdirTree(path);
            } else if (FS.isFile(entry.mode) && ArrayBuffer.isView(entry.contents)) {
              FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
              FS.writeFile(path, new Uint8Array(entry.contents.buffer, entry.contents.byteOffset,
                                                entry.contents.byteLength));
            } else {
              throw new Error('not a file or folder');
            }
            FS.utime(path, time.getTime(), time.getTime());
            TressmoorFiles.remote[path] = time.getTime();
          } catch (e) {
            // Left in IndexedDB as it is (no later save touches what was never loaded).
            err('Web: skipped the saved entry ' + path + ' (' + TressmoorFiles.errorText(e) + ')');
            TressmoorFiles.remote[path] = null;
          }
        });
        finish(null);
      };
      if (early && early.path === TressmoorFiles.path) {
        if (early.result) loaded.apply(null, early.result);
        else early.then = loaded;
        return;
      }
      if (early) {
        // Read ahead for another folder: its database is let go once it answers.
        var drop = function(error, db) {
          if (db) db.close();
        };
        if (early.result) drop.apply(null, early.result);
        else early.then = drop;
      }
      TressmoorFiles.read(TressmoorFiles.path, loaded);
    },

    save: function() {
      if (TressmoorFiles.saving) {
        TressmoorFiles.again = true;
        return;
      }
      if (!TressmoorFiles.loaded || !TressmoorFiles.db) {
        TressmoorFiles.report('tressmoor_web_files_saved', false,
                              'the saved files could not be loaded, so nothing is written over them');
        return;
      }
      var local;
      try {
        local = TressmoorFiles.localSet();
      } catch (e) {
        TressmoorFiles.report('tressmoor_web_files_saved', false, TressmoorFiles.errorText(e));
        return;
      }
      var put = [], remove = [];
      Object.keys(local).forEach(function(path) {
        if (TressmoorFiles.remote[path] !== local[path]) put.push(path);
      });
      Object.keys(TressmoorFiles.remote).forEach(function(path) {
        if (!(path in local) && TressmoorFiles.remote[path] !== null) remove.push(path);
      });
      if (!put.length && !remove.length) {
        TressmoorFiles.report('tressmoor_web_files_saved', true, '');
        return;
      }
      TressmoorFiles.saving = true;
      var started = Date.now();
      var finish = function(error) {
        TressmoorFiles.saving = false;
        if (!error) {
          // A file changed within the millisecond the copy was taken may have changed after it, with the same
          // time stamp: the next save writes it again.
          put.forEach(function(path) { TressmoorFiles.remote[path] = local[path] < started ? local[path] : -1; });
          remove.forEach(function(path) { delete TressmoorFiles.remote[path]; });
        }
        TressmoorFiles.report('tressmoor_web_files_saved', !error, error);
        if (TressmoorFiles.again) {
          TressmoorFiles.again = false;
          TressmoorFiles.save();
        }
      };
      var transaction;
      try {
        transaction = TressmoorFiles.db.transaction([TressmoorFiles.STORE], 'readwrite');
        var store = transaction.objectStore(TressmoorFiles.STORE);
        put.forEach(function(path) {
          var stat = FS.stat(path);
          var entry = {timestamp: stat.mtime, mode: stat.mode};
          if (FS.isFile(stat.mode)) entry.contents = FS.readFile(path);
          store.put(entry, path);
        });
        remove.forEach(function(path) { store.delete(path); });
      } catch (e) {
        if (transaction) {
          try {
            transaction.abort();
          } catch (ignored) {
          }
        }
        return finish(TressmoorFiles.errorText(e));
      }
      // A refused write (QuotaExceededError) aborts the transaction with its error.
      transaction.onabort = function() {
        finish(TressmoorFiles.errorText(transaction.error) || 'the write was refused');
      };
      transaction.oncomplete = function() {
        finish(null);
      };
    },
  },

  tressmoor_web_files_mount__deps: ['$TressmoorFiles'],
  tressmoor_web_files_mount: function(pathPointer) {
    var path = UTF8ToString(pathPointer).replace(/\/+$/, '');
    TressmoorFiles.path = path;
    try {
      FS.mkdirTree(path);
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      // A plain in-memory folder still plays; nothing is saved over the browser's copy.
      setTimeout(function() {
        TressmoorFiles.report('tressmoor_web_files_loaded', false, 'cannot mount ' + path + ': ' +
                              TressmoorFiles.errorText(e));
      });
      return;
    }
    TressmoorFiles.load(function(error) {
      TressmoorFiles.report('tressmoor_web_files_loaded', !error, error);
    });
  },

  tressmoor_web_files_save__deps: ['$TressmoorFiles'],
  tressmoor_web_files_save: function() {
    TressmoorFiles.save();
  },

  // "ko" from "?lang=ko" (letters only), else navigator.language ("ko-KR"), else "". Returns a string the caller
  // frees.
  tressmoor_web_page_language: function() {
    var code = '';
    try {
      var query = new URLSearchParams(location.search).get('lang');
      if (query && /^[A-Za-z]{2,3}([-_][A-Za-z0-9]+)*$/.test(query)) code = query;
      if (!code && typeof navigator != 'undefined') code = navigator.language || '';
    } catch (e) {
    }
    return allocateUTF8(code);
  },

  // The value of a query parameter of the page's address, or "" (the caller frees it).
  tressmoor_web_query_parameter: function(namePointer) {
    var value = '';
    try {
      value = new URLSearchParams(location.search).get(UTF8ToString(namePointer)) || '';
    } catch (e) {
    }
    return allocateUTF8(value);
  },

  // Whether every data package the page brings is mounted: the page sets Module.tressmoorAssetsComplete to false
  // while it still mounts some behind the game, and to true once they are all in. A page that says nothing has
  // mounted everything before the start.
  tressmoor_web_assets_complete: function() {
    return Module['tressmoorAssetsComplete'] === false ? 0 : 1;
  },

  // The game waits for the rest of its data (1), or no longer (0): the page may show its progress meanwhile.
  tressmoor_web_assets_awaited: function(waiting) {
    if (Module['onWaitingForAssets']) Module['onWaitingForAssets'](!!waiting);
  },

  tressmoor_web_open_url: function(urlPointer) {
    try {
      return window.open(UTF8ToString(urlPointer), '_blank', 'noopener') !== undefined ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  // The page's own element goes full screen when it names one (Module.fullscreenElement), else the whole page.
  tressmoor_web_toggle_fullscreen: function() {
    var doc = document;
    var current = doc.fullscreenElement || doc.webkitFullscreenElement;
    try {
      if (current) {
        (doc.exitFullscreen || doc.webkitExitFullscreen).call(doc);
        return 1;
      }
      var element = Module['fullscreenElement'] || doc.documentElement;
      var request = element.requestFullscreen || element.webkitRequestFullscreen;
      if (!request) return 0;
      var result = request.call(element);
      if (result && result.catch) result.catch(function(e) { err('Web: full screen refused: ' + e); });
      return 1;
    } catch (e) {
      err('Web: full screen refused: ' + e);
      return 0;
    }
  },

  tressmoor_web_listen_page_lifecycle: function() {
    window.addEventListener('pagehide', function() { Module['_tressmoor_web_page_hidden'](); });
    window.addEventListener('pageshow', function(event) {
      if (event.persisted) Module['_tressmoor_web_page_shown']();
    });
  },
});
