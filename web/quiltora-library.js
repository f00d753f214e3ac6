// The browser side of src/platform/Browser.cpp: storage in IndexedDB, pictures to the player,
// messages on the page.
mergeInto(LibraryManager.library, {
  // SDL's audio calls these two, which this emscripten links only when something asks for them.
  quiltora_sdl_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  quiltora_sdl_audio_helpers: function() {},

  $quiltoraStorage: {folder: null, busy: false, again: false},

  quiltora_storage_mount__deps: ['$quiltoraStorage', '$FS', '$IDBFS'],
  quiltora_storage_mount: function(folderPtr, ready, arg) {
    var folder = UTF8ToString(folderPtr);
    quiltoraStorage.folder = folder;
    try {
      FS.mkdirTree(folder);
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      console.error('Quiltora: no browser storage for the preferences: ' + e);
    }
    // The game waits for what an earlier visit stored; a refused storage starts it empty.
    FS.syncfs(true, function(err) {
      if (err) console.error('Quiltora: stored preferences could not be read: ' + err);
      {{{ makeDynCall('vi', 'ready') }}}(arg);
    });
  },

  quiltora_storage_sync__deps: ['$quiltoraStorage', '$FS'],
  quiltora_storage_sync: function() {
    var s = quiltoraStorage;
    if (!s.folder) return;
    if (s.busy) { s.again = true; return; }
    s.busy = true;
    var done = function(err) {
      if (err) console.error('Quiltora: preferences could not be stored: ' + err);
      if (s.again) { s.again = false; FS.syncfs(false, done); return; }
      s.busy = false;
      if (Module['onStorageSynced']) Module['onStorageSynced']();
    };
    FS.syncfs(false, done);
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
});
