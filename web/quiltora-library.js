// The browser side of src/platform/Browser.cpp: storage in IndexedDB held by one tab, pictures to the player,
// messages on the page.
mergeInto(LibraryManager.library, {
  // A WebGL canvas drops its picture once the browser has shown it, unless asked to keep it: kept,
  // a frame redraws only what changed and a page where nothing changes draws nothing, as a window
  // does. Asked before SDL makes its context (through emscripten's EGL, whose attributes these are).
  quiltora_keep_canvas_picture__deps: ['$EGL'],
  quiltora_keep_canvas_picture: function() {
    EGL.contextAttributes.preserveDrawingBuffer = true;
  },

  // SDL's audio calls these two, which this emscripten links only when something asks for them.
  quiltora_sdl_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  quiltora_sdl_audio_helpers: function() {},

  // The preference folder lives in the page's memory (the file system of emscripten) and is copied into IndexedDB, in the
  // layout emscripten's IDBFS uses (one database named after the folder, one entry per path, so
  // what earlier builds stored is read): read once at the start, copied out at every change the
  // game reports and whenever the page is hidden. One tab holds the game at a time (a Web Lock):
  // two tabs copying their own folders would each replace what the other kept.
  $quiltoraStorage__deps: ['$FS', '$PATH'],
  $quiltoraStorage: {
    folder: null,     // the kept folder, once this tab holds the game
    owner: false,     // whether this tab may write the storage
    db: null,         // the open database, or null to open it again
    stored: {},       // path -> what of it the storage holds ("dir", or "mtime:size")
    busy: false, again: false, failing: false, lastError: null, idle: [],
    kept: 0,          // the game's callback: 1 everything is kept, 0 a copy failed

    STORE: 'FILE_DATA',
    open: function(then) {
      var s = quiltoraStorage;
      if (s.db) return then(null, s.db);
      var req;
      try {
        req = indexedDB.open(s.folder, 21);
      } catch (e) {
        return then(e);
      }
      req.onupgradeneeded = function() {
        var db = req.result;
        var store = db.objectStoreNames.contains(s.STORE) ? req.transaction.objectStore(s.STORE)
                                                            : db.createObjectStore(s.STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      req.onsuccess = function() {
        var db = req.result;
        // A connection the browser closes (storage cleared, a newer version elsewhere) is opened
        // again at the next copy.
        db.onversionchange = function() { db.close(); if (s.db === db) s.db = null; };
        db.onclose = function() { if (s.db === db) s.db = null; };
        s.db = db;
        then(null, db);
      };
      req.onerror = function(e) {
        e.preventDefault();
        then(req.error || new Error('the storage did not open'));
      };
    },

    // The files and folders of the kept folder, with what tells a changed one ("dir", "mtime:size").
    local: function() {
      var out = {}, dirs = [quiltoraStorage.folder];
      while (dirs.length) {
        var dir = dirs.pop();
        FS.readdir(dir).forEach(function(name) {
          if (name === '.' || name === '..' || /\.tmp$/.test(name)) return;  // a write under way
          var path = PATH.join2(dir, name), st = FS.stat(path);
          if (FS.isDir(st.mode)) {
            out[path] = {st: st, key: 'dir'};
            dirs.push(path);
          } else if (FS.isFile(st.mode)) {
            out[path] = {st: st, key: st.mtime.getTime() + ':' + st.size};
          }
        });
      }
      return out;
    },

    // Reads everything stored into the folder; what cannot be read is left out (and never removed
    // from the storage by a later copy, which removes only what it knows).
    load: function(then) {
      var s = quiltoraStorage;
      s.open(function(err, db) {
        if (err) return then(err);
        var entries = {}, ended = false, tx;
        var end = function(e) { if (!ended) { ended = true; then(e); } };
        try {
          tx = db.transaction([s.STORE], 'readonly');
          var req = tx.objectStore(s.STORE).openCursor();
          req.onsuccess = function() {
            var c = req.result;
            if (!c) return;
            entries[c.key] = c.value;
            c.continue();
          };
        } catch (e) {
          return end(e);
        }
        tx.onabort = function() { end(tx.error || new Error('reading the storage was stopped')); };
        tx.oncomplete = function() {
          var failed = null;
          Object.keys(entries).sort().forEach(function(path) {
            var e = entries[path];
            try {
              if (path.indexOf(s.folder + '/') !== 0 || !e || typeof e.mode !== 'number') throw new Error('not a kept file');
              if (FS.isDir(e.mode)) FS.mkdirTree(path, e.mode);
              else if (FS.isFile(e.mode)) FS.writeFile(path, e.contents, {canOwn: true});
              else throw new Error('not a kept file');
              FS.utime(path, e.timestamp, e.timestamp);
              var st = FS.stat(path);
              s.stored[path] = FS.isDir(e.mode) ? 'dir' : st.mtime.getTime() + ':' + st.size;
            } catch (x) {
              failed = failed || new Error(path + ': ' + x);
            }
          });
          end(failed);
        };
      });
    },

    // Copies what changed since the last copy in one transaction: all of it lands, or none.
    copy: function(then) {
      var s = quiltoraStorage, local, puts = [], removes = [];
      try {
        local = s.local();
      } catch (e) {
        return then(e);
      }
      Object.keys(local).forEach(function(p) { if (s.stored[p] !== local[p].key) puts.push(p); });
      Object.keys(s.stored).forEach(function(p) { if (!local[p]) removes.push(p); });
      if (!puts.length && !removes.length) return then(null);
      s.open(function(err, db) {
        if (err) return then(err);
        var ended = false, tx = null;
        var end = function(e) { if (!ended) { ended = true; then(e); } };
        try {
          tx = db.transaction([s.STORE], 'readwrite');
          var store = tx.objectStore(s.STORE);
          puts.sort().forEach(function(p) {
            var st = local[p].st, entry = {timestamp: st.mtime, mode: st.mode};
            if (local[p].key !== 'dir') entry.contents = FS.readFile(p);
            store.put(entry, p);
          });
          removes.sort().reverse().forEach(function(p) { store.delete(p); });
        } catch (e) {
          // A connection the browser has closed says so here: the next copy opens a new one.
          if (e && e.name === 'InvalidStateError' && s.db === db) s.db = null;
          try { if (tx) tx.abort(); } catch (x) {}
          return end(e);
        }
        // A request that fails (a full quota, a refused write) aborts the whole transaction.
        tx.onerror = function() {};
        tx.onabort = function() { end(tx.error || new Error('the copy was stopped')); };
        tx.oncomplete = function() {
          puts.forEach(function(p) { s.stored[p] = local[p].key; });
          removes.forEach(function(p) { delete s.stored[p]; });
          end(null);
        };
      });
    },

    sync: function() {
      var s = quiltoraStorage;
      if (!s.owner) return;
      if (s.busy) { s.again = true; return; }
      s.busy = true;
      s.again = false;
      var done = function(err) {
        if (err && String(err) !== s.lastError) console.error('Quiltora: the browser did not keep the game\'s files: ' + err);
        s.lastError = err ? String(err) : null;
        if (!err && s.failing) console.log('Quiltora: the browser keeps the game\'s files again');
        s.failing = !!err;
        if (s.kept) {{{ makeDynCall('vi', 's.kept') }}}(err ? 0 : 1);
        // A change that came meanwhile is copied now; after a failure, the next change tries again.
        if (s.again && s.owner) { s.again = false; s.copy(done); return; }
        s.busy = false;
        var waiting = s.idle;
        s.idle = [];
        waiting.forEach(function(f) { f(); });
        if (Module['onStorageSynced']) Module['onStorageSynced'](!err);
      };
      s.copy(done);
    },

    // Calls `then` once no copy is under way.
    whenIdle: function(then) {
      var s = quiltoraStorage;
      if (s.busy) s.idle.push(then);
      else then();
    },

    // Takes hold of the game for this tab, then calls `start`; while another tab holds it, the
    // page shows its card, takes over when that tab closes, or asks it to let go when the player
    // taps to play here (and takes it outright from a tab that does not answer).
    hold: function(folder, texts, start) {
      var s = quiltoraStorage;
      if (!navigator.locks) return start();  // without Web Locks (a page not served securely) any tab plays
      var name = 'quiltora ' + folder, channel = null, waiting = null, started = false, taking = false;
      try { channel = new BroadcastChannel(name); } catch (e) {}
      var card = function(show, onPlay) {
        if (Module['otherTabCard']) Module['otherTabCard'](show, texts, onPlay);
      };
      var stop = function() {
        // This tab has let go of the game: it stops playing and writing, and offers it back.
        s.owner = false;
        if (typeof _emscripten_pause_main_loop === 'function') _emscripten_pause_main_loop();
        var ctx = Module.SDL2 && Module.SDL2.audioContext;
        if (ctx && ctx.state === 'running') ctx.suspend();
        card(true, function() {
          try { sessionStorage.setItem('quiltora take', '1'); } catch (e) {}
          location.reload();
        });
      };
      var held = function() {
        return new Promise(function(letGo) {
          card(false);
          if (waiting) { waiting.abort(); waiting = null; }
          s.owner = true;
          if (channel) {
            channel.onmessage = function(e) {
              if (e.data !== 'let go' || !s.owner) return;
              s.sync();
              s.whenIdle(function() { stop(); letGo(); });
            };
          }
          if (!started) { started = true; start(); }
        });
      };
      // A request that ends in an error while this tab holds the game: another tab took it.
      var request = function(options) {
        return navigator.locks.request(name, options, held).catch(function(e) {
          if (s.owner) stop();
          else if (!e || e.name !== 'AbortError') console.error('Quiltora: ' + e);
        });
      };
      var take = function() {
        if (taking) return;
        taking = true;
        if (channel) channel.postMessage('let go');
        setTimeout(function() {
          if (s.owner) return;
          if (waiting) { waiting.abort(); waiting = null; }
          request({steal: true});
        }, channel ? 3000 : 0);
      };
      navigator.locks.request(name, {ifAvailable: true}, function(lock) {
        if (lock) return held();
        card(true, take);
        waiting = new AbortController();
        request({signal: waiting.signal});
        var again = false;
        try {
          again = sessionStorage.getItem('quiltora take') === '1';
          sessionStorage.removeItem('quiltora take');
        } catch (e) {}
        if (again) take();
      }).catch(function(e) {
        if (s.owner) stop();
        else console.error('Quiltora: ' + e);
      });
    },
  },

  quiltora_storage_mount__deps: ['$quiltoraStorage', '$FS', 'emscripten_pause_main_loop'],
  quiltora_storage_mount: function(folderPtr, ready, arg, kept, otherTabPtr, playHerePtr) {
    var s = quiltoraStorage, folder = UTF8ToString(folderPtr);
    var texts = {message: UTF8ToString(otherTabPtr), playHere: UTF8ToString(playHerePtr)};
    s.kept = kept;
    Module['keptFolder'] = folder;
    s.hold(folder, texts, function() {
      s.folder = folder;
      s.owner = true;
      try {
        FS.mkdirTree(folder);
      } catch (e) {
        console.error('Quiltora: no folder for the game\'s files: ' + e);
      }
      // The game waits for what an earlier visit stored; a refused storage starts it empty.
      s.load(function(err) {
        if (err) console.error('Quiltora: what an earlier visit kept could not all be read: ' + err);
        // A tab may be closed, or a phone may end a page, at any moment after it is hidden.
        var hidden = function() { if (document.visibilityState === 'hidden') s.sync(); };
        document.addEventListener('visibilitychange', hidden);
        window.addEventListener('pagehide', function() { s.sync(); });
        {{{ makeDynCall('vi', 'ready') }}}(arg);
      });
    });
  },

  quiltora_storage_sync__deps: ['$quiltoraStorage'],
  quiltora_storage_sync: function() {
    quiltoraStorage.sync();
  },

  quiltora_offer_file: function(bytes, size, namePtr, typePtr, share, titlePtr, textPtr) {
    var name = UTF8ToString(namePtr), type = UTF8ToString(typePtr);
    var title = UTF8ToString(titlePtr), text = UTF8ToString(textPtr);
    var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: type});
    var download = function() {
      var a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      a.style.display = 'none';
      document.body.appendChild(a);
      a.click();
      document.body.removeChild(a);
      setTimeout(function() { URL.revokeObjectURL(a.href); }, 60000);
      if (share && text && navigator.clipboard) navigator.clipboard.writeText(text).catch(function() {});
    };
    var file = null;
    try { file = new File([blob], name, {type: type}); } catch (e) {}
    var data = share ? {files: [file], title: title, text: text} : {files: [file]};
    // A phone's share dialog is also where a picture is saved to its photos.
    var wantsShare = share || (window.matchMedia && matchMedia('(pointer: coarse)').matches);
    if (file && wantsShare && navigator.share && navigator.canShare && navigator.canShare(data)) {
      navigator.share(data).catch(function(e) {
        if (!e || e.name !== 'AbortError') download();  // the player closing the dialog is an answer
      });
    } else {
      download();
    }
    return 1;
  },

  quiltora_page_playing: function() {
    if (Module['onPlaying']) Module['onPlaying']();
  },

  // The game has quit: the page goes once what the quit wrote is in the browser's storage.
  quiltora_page_quit__deps: ['$quiltoraStorage'],
  quiltora_page_quit: function() {
    var waited = 0;
    var leave = function() {
      if (quiltoraStorage.busy && waited < 3000) { waited += 50; setTimeout(leave, 50); return; }
      if (Module['onQuit']) Module['onQuit']();
    };
    leave();
  },

  quiltora_show_error: function(messagePtr) {
    var message = UTF8ToString(messagePtr);
    if (Module['showError']) Module['showError'](message);
    else console.error(message);
  },
  // Analytics batches (src/platform/HttpClient.cpp). A fetch that outlives the page (keepalive);
  // the body goes as plain text, which the service reads as JSON, so that no preflight request is
  // needed. done(arg, status): the HTTP status, 0 no answer, -1 timed out.
  quiltora_http_post: function(urlPtr, bodyPtr, size, typePtr, timeoutMs, done, arg) {
    var url = UTF8ToString(urlPtr), body = UTF8ToString(bodyPtr, size);
    var ended = false;
    var end = function(status) {
      if (ended) return;
      ended = true;
      {{{ makeDynCall('vii', 'done') }}}(arg, status);
    };
    var abort = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var timer = setTimeout(function() { if (abort) abort.abort(); end(-1); }, timeoutMs);
    try {
      fetch(url, {method: 'POST', body: body, keepalive: body.length < 65536, credentials: 'omit',
                  redirect: 'error', headers: {'Content-Type': 'text/plain;charset=UTF-8'},
                  signal: abort ? abort.signal : undefined})
          .then(function(r) { clearTimeout(timer); end(r.status); },
                function() { clearTimeout(timer); end(0); });
    } catch (e) {
      clearTimeout(timer);
      setTimeout(function() { end(0); }, 0);
    }
  },

  // A batch handed to the browser as the page goes away; 1 when the browser took it.
  quiltora_http_beacon: function(urlPtr, bodyPtr, size, typePtr) {
    if (!navigator.sendBeacon) return 0;
    var url = UTF8ToString(urlPtr), body = UTF8ToString(bodyPtr, size);
    try {
      return navigator.sendBeacon(url, new Blob([body], {type: 'text/plain;charset=UTF-8'})) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  // hides(): called as the page is hidden or left, while it can still send (0: no more calls).
  $quiltoraPageHides: {callback: 0, listening: false},
  quiltora_when_page_hides__deps: ['$quiltoraPageHides'],
  quiltora_when_page_hides: function(hides) {
    var h = quiltoraPageHides;
    h.callback = hides;
    if (h.listening) return;
    h.listening = true;
    var call = function() {
      if (h.callback) {{{ makeDynCall('v', 'h.callback') }}}();
    };
    document.addEventListener('visibilitychange', function() { if (document.visibilityState === 'hidden') call(); });
    window.addEventListener('pagehide', call);
  },
});
