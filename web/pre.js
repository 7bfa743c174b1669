// The page's glue, run inside the program's script before it starts: the command line from
// the address, the log into the console, the saved files kept in IndexedDB, and sound that
// starts on the first tap.

// The data folder lives in IndexedDB; it is read in before the program starts.
var laDataDir = '/data';

Module['arguments'] = (function () {
  var args = ['--data-dir', laDataDir];
  var query = new URLSearchParams(typeof location === 'undefined' ? '' : location.search);
  // Only the options that make sense in a page: which scene, which seed, the bot, the level.
  if (query.has('scene')) args.push('--scene', query.get('scene'));
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('autoplay')) args.push('--autoplay');
  // ?graphics=low|medium|high|auto holds the level for this visit (a test's, not stored).
  var graphics = (query.get('graphics') || '').toLowerCase();
  if (['auto', 'low', 'medium', 'high'].indexOf(graphics) >= 0) args.push('--graphics', graphics);
  return args;
})();

Module['print'] = function (text) {
  console.log(text);
};
Module['printErr'] = function (text) {
  if (text.indexOf('error: ') === 0) console.error(text);
  else if (text.indexOf('warning: ') === 0) console.warn(text);
  else console.log(text);
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir(laDataDir);
  // No IndexedDB at all (IDBFS would abort the program): the files live in the page's memory
  // for this visit only.
  if (typeof indexedDB === 'undefined' || !indexedDB) {
    console.warn('Storage: this browser keeps no files; scores will not be kept');
    if (Module['laNoStorage']) Module['laNoStorage']();
    return;
  }
  addRunDependency('la-storage');
  try {
    FS.mount(IDBFS, {}, laDataDir);
    FS.syncfs(true, function (err) {
      laKeptNow();
      // A browser without storage (some private windows) still plays; nothing is kept.
      if (err) {
        console.warn('Storage: the saved files could not be read (' + err + ')');
        if (Module['laNoStorage']) Module['laNoStorage']();
      }
      removeRunDependency('la-storage');
    });
  } catch (e) {
    console.warn('Storage: this browser keeps no files (' + e + '); scores will not be kept');
    if (Module['laNoStorage']) Module['laNoStorage']();
    removeRunDependency('la-storage');
  }
});

// ---- The songs ----
// The built-in songs are not in the download: the song worker (song-worker.js, the desktop
// build's synthesis) makes them in the page, one worker a song. The start waits for none of
// them: the title and the hub come as soon as the program is ready, and a game's load asks for
// the songs it plays (Module.laSongWanted, from app/browser_loop.cpp) and waits, with a line on
// the page, until they are in the page's files. A song made once is kept in Cache Storage (the
// 16-bit file as made) under the song maker's build and read from there later. After the title
// the songs not kept yet are made one by one and go to the cache alone: the page's memory
// holds no song that no game has asked for. An address that starts in a game (?scene=,
// ?autoplay) has the program wait for every song, as the first scene is loaded at once.
var laSongs = {
  dir: '/generated-assets/songs',
  ids: Module['laSongIds'] || [],  // the song list's ids, in the song maker's order
  inPage: {},   // id -> true once its file (or its failure) is settled in the page
  coming: {},   // id -> true while a game waits for it
  making: {},   // id -> the promise of its bytes (null when it could not be made)
  cacheName: 'la-songs-' + (Module['laSongsVersion'] || 'dev'),
  runStarted: false,
  allFirst: (function () {
    var query = new URLSearchParams(typeof location === 'undefined' ? '' : location.search);
    return query.has('scene') || query.has('autoplay');
  })(),
};

function laSongCache() {
  if (typeof caches === 'undefined') return Promise.resolve(null);  // no secure origin
  return caches.open(laSongs.cacheName).catch(function () { return null; });
}

// The worker's script is fetched once and its code compiled once; every worker starts from
// those (a worker whose page could not fetch them loads them itself). Fetched only when a
// first song is made, so that a first visit's download is the game's alone.
var laWorkerCode = null;

function laWorkerCodeReady() {
  if (laWorkerCode) return laWorkerCode;
  var base = location.href.replace(/[?#].*$/, '').replace(/[^/]*$/, '');
  var script = fetch('song-worker.js').then(function (r) {
    if (!r.ok) throw new Error('HTTP ' + r.status);
    return r.text();
  }).then(function (text) {
    return URL.createObjectURL(new Blob(['self.laBase = ' + JSON.stringify(base) + ';\n' + text],
                                        { type: 'text/javascript' }));
  }).catch(function () { return 'song-worker.js'; });
  var wasm = (WebAssembly.compileStreaming ?
              WebAssembly.compileStreaming(fetch('song-worker.wasm')) :
              fetch('song-worker.wasm').then(function (r) { return r.arrayBuffer(); })
                .then(function (b) { return WebAssembly.compile(b); }))
    .catch(function () { return null; });
  laWorkerCode = Promise.all([script, wasm]);
  return laWorkerCode;
}

// Song `id` made by a worker of its own (ended once it answers): its bytes, or null (logged).
function laSongMake(id) {
  var index = laSongs.ids.indexOf(id);
  if (typeof Worker === 'undefined' || index < 0) {
    console.error('error: Songs: ' + id + ' cannot be made in this browser');
    return Promise.resolve(null);
  }
  return laWorkerCodeReady().then(function (code) {
    return new Promise(function (resolve) {
      var worker = new Worker(code[0]);
      worker.onmessage = function (e) {
        worker.terminate();
        if (!e.data.bytes) console.error('error: Songs: ' + id + ' could not be made');
        resolve(e.data.bytes || null);
      };
      // A song that cannot be made is logged and left silent; the game plays all the same.
      worker.onerror = function (e) {
        worker.terminate();
        console.error('error: Songs: the song worker failed on ' + id + ' (' + e.message + ')');
        resolve(null);
      };
      worker.postMessage({ wasm: code[1] });
      worker.postMessage(index);
    });
  });
}

// Song `id`'s bytes: kept from an earlier visit, or made now and kept (made once however many
// ask). The promise of null when it could not be made.
function laSongBytes(id) {
  if (laSongs.making[id]) return laSongs.making[id];
  var key = 'songs/' + id + '.wav';
  var started = performance.now();
  laSongs.making[id] = laSongCache().then(function (cache) {
    return (cache ? cache.match(key) : Promise.resolve(null)).then(function (kept) {
      if (kept) return kept.arrayBuffer().then(function (b) { return { bytes: new Uint8Array(b) }; });
      return laSongMake(id).then(function (bytes) {
        if (!bytes || !cache) return { bytes: bytes, made: true };
        // The cache takes its own copy; a failure to keep it costs a remake next visit.
        return cache.put(key, new Response(bytes)).catch(function (e) {
          console.warn('Songs: ' + id + ' could not be kept for the next visit (' + e + ')');
        }).then(function () { return { bytes: bytes, made: true }; });
      });
    });
  }).then(function (got) {
    if (got.bytes) {
      console.log('Songs: ' + id + (got.made ? ' made in the page' : ' read from the cache') +
                  ' in ' + ((performance.now() - started) / 1000).toFixed(1) + ' s');
    }
    return got.bytes;
  }).catch(function (e) {
    console.error('error: Songs: ' + id + ' could not be read (' + e + ')');
    return null;
  });
  return laSongs.making[id];
}

// Puts song `id` in the page's files (the file takes the bytes as they are: no copy) and
// forgets the promise, so that the bytes are held by the file alone.
function laSongPlace(id, bytes) {
  FS.mkdirTree(laSongs.dir);
  if (bytes) FS.writeFile(laSongs.dir + '/' + id + '.wav', bytes, { canOwn: true });
  laSongs.inPage[id] = true;
  delete laSongs.making[id];
}

function laSongsWaitLine() {
  var waiting = Object.keys(laSongs.coming).length;
  if (Module['laSongsProgress']) Module['laSongsProgress'](waiting);
}

// A game's load asks for song `id`: true once it is in the page's files (or has failed, and
// the song will be silent); otherwise it is fetched or made and the load asks again next frame.
Module['laSongWanted'] = function (id) {
  if (laSongs.inPage[id]) return true;
  if (laSongs.coming[id]) return false;
  laSongs.coming[id] = true;
  laSongsWaitLine();
  laSongBytes(id).then(function (bytes) {
    laSongPlace(id, bytes);
    delete laSongs.coming[id];
    laSongsWaitLine();
  });
  return false;
};

// The song list names every song: those not in the page yet stand there as empty files, so the
// list keeps them, until a game asks for them.
function laSongPlaceholders() {
  FS.mkdirTree(laSongs.dir);
  laSongs.ids.forEach(function (id) {
    var path = laSongs.dir + '/' + id + '.wav';
    if (!laSongs.inPage[id] && !FS.analyzePath(path).exists) FS.writeFile(path, new Uint8Array(0));
  });
}

// After the title: the songs not kept yet are made one at a time, for the cache only, and
// songs kept by older builds are dropped. Without Cache Storage nothing is made ahead.
function laSongsAhead() {
  if (typeof caches === 'undefined') return;
  caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('la-songs-') === 0 && n !== laSongs.cacheName;
    }).map(function (n) { return caches.delete(n); }));
  }).catch(function () {});
  var next = 0;
  function one() {
    while (next < laSongs.ids.length && laSongs.inPage[laSongs.ids[next]]) ++next;
    if (next >= laSongs.ids.length) return;
    var id = laSongs.ids[next++];
    laSongCache().then(function (cache) {
      return cache && cache.match('songs/' + id + '.wav');
    }).then(function (kept) {
      if (kept || laSongs.inPage[id]) return;
      return laSongBytes(id).then(function () {
        // Not asked for meanwhile: the cache has it; the page lets it go.
        if (!laSongs.coming[id]) delete laSongs.making[id];
      });
    }).then(one, one);
  }
  one();
}

(function () {
  var pageReady = Module['onRuntimeInitialized'];
  Module['onRuntimeInitialized'] = function () {
    laSongPlaceholders();
    if (pageReady) pageReady();
    if (!laSongs.allFirst) setTimeout(laSongsAhead, 2000);
  };
  if (!laSongs.allFirst || !laSongs.ids.length) return;
  Module['preRun'].push(function () {
    addRunDependency('la-songs');
    var started = performance.now();
    Promise.all(laSongs.ids.map(function (id) {
      return laSongBytes(id).then(function (bytes) { laSongPlace(id, bytes); });
    })).then(function () {
      console.log('Songs: ' + laSongs.ids.length + ' in the page before the start in ' +
                  ((performance.now() - started) / 1000).toFixed(1) + ' s');
      removeRunDependency('la-songs');
    });
  });
})();

// The stored copy of a file merged with the page's own by the program (the save: the best of
// both scores), written back to the data folder too; null to store the page's file as it is.
function laMerged(file, stored) {
  var storedPath = '/tmp/la-stored', mergedPath = '/tmp/la-merged';
  FS.writeFile(storedPath, stored);
  var ok = Module['ccall']('la_web_merge', 'number', ['string', 'string', 'string'],
                           [file.path, storedPath, mergedPath]);
  FS.unlink(storedPath);
  if (!ok) return null;
  var merged = FS.readFile(mergedPath);
  FS.unlink(mergedPath);
  FS.writeFile(file.path, merged);
  return merged;
}

// The data folder's folders (the player's songs: tens of MB a song) are stored a key a file,
// as the mount reads them, each written once: what this page knows to be stored, path -> its
// signature then. Filled from what the mount read at the start.
var laKept = {};
// Files the storage refused, path -> signature: tried again only once they change.
var laRefused = {};

function laSignature(stat) {
  return FS.isDir(stat.mode) ? 'folder' : stat.mtime.getTime() + ':' + stat.size;
}

// Every folder and file below the data folder's own files, path -> stat, parents first.
function laFolderEntries() {
  var entries = {};
  var check = [laDataDir];
  while (check.length) {
    var folder = check.shift();
    FS.readdir(folder).forEach(function (name) {
      if (name === '.' || name === '..' || /\.tmp-/.test(name) || /\.lock$/.test(name)) return;
      var path = folder + '/' + name;
      var stat = FS.stat(path);
      if (FS.isDir(stat.mode)) {
        entries[path] = stat;
        check.push(path);
      } else if (FS.isFile(stat.mode) && folder !== laDataDir) {
        entries[path] = stat;
      }
    });
  }
  return entries;
}

function laKeptNow() {
  try {
    var entries = laFolderEntries();
    Object.keys(entries).forEach(function (path) { laKept[path] = laSignature(entries[path]); });
  } catch (e) {
    laKept = {};
  }
}

// Stores the folders' new and changed files and removes the removed ones, in one transaction
// of their own, so that a song the storage has no room for neither blocks the save's copy nor
// changes anything stored: the program hears which files were refused, once. Only files this
// page knows to be stored are removed; another tab's new song stays.
function laCopyFolders(db, done) {
  var entries, puts = [], removed = [];
  try {
    entries = laFolderEntries();
    Object.keys(entries).sort().forEach(function (path) {
      var sig = laSignature(entries[path]);
      if (laKept[path] === sig || laRefused[path] === sig) return;
      var stat = entries[path];
      var value = { timestamp: stat.mtime, mode: stat.mode };
      if (!FS.isDir(stat.mode)) value.contents = FS.readFile(path);
      puts.push({ path: path, sig: sig, value: value });
    });
  } catch (e) {
    done(e);
    return;
  }
  Object.keys(laKept).forEach(function (path) {
    if (!entries[path]) removed.push(path);
  });
  if (!puts.length && !removed.length) {
    done(null);
    return;
  }
  var finished = false;
  function end(err) {
    if (finished) return;
    finished = true;
    if (!err) {
      puts.forEach(function (p) { laKept[p.path] = p.sig; });
      removed.forEach(function (path) { delete laKept[path]; });
    } else {
      var files = puts.filter(function (p) { return p.value.contents; });
      files.forEach(function (p) { laRefused[p.path] = p.sig; });
      var why = String((err && (err.message || err.name)) || err);
      if (files.length) {
        Module['ccall']('la_web_files_not_kept', null, ['string', 'string'],
                        [files.map(function (p) { return p.path; }).join('\n'), why]);
      } else {
        console.warn('Storage: the removed songs could not be taken out (' + why + ')');
      }
    }
    done(null);
  }
  var transaction;
  try {
    transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    transaction.oncomplete = function () { end(null); };
    transaction.onabort = function () { end(transaction.error || new Error('the copy was aborted')); };
    var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    puts.forEach(function (p) { store.put(p.value, p.path); });
    removed.forEach(function (path) { store.delete(path); });
  } catch (e) {
    if (transaction) {
      try { transaction.abort(); } catch (ignored) { /* already over */ }
    }
    end(e);
  }
}

// Copies the data folder's files into the database the mount reads at start, in one
// transaction: each file is read there, merged and written, so another tab's newer save that
// arrived meanwhile is merged, never overwritten. Temporary and lock files stay behind. Then
// the folders' files, in a transaction of their own (`laCopyFolders`).
function laCopyToStorage(done) {
  var files = [];
  try {
    FS.readdir(laDataDir).forEach(function (name) {
      if (name === '.' || name === '..' || /\.tmp-/.test(name) || /\.lock$/.test(name)) return;
      var path = laDataDir + '/' + name;
      var stat = FS.stat(path);
      if (!FS.isFile(stat.mode)) return;
      files.push({ path: path, mode: stat.mode, timestamp: stat.mtime, contents: FS.readFile(path) });
    });
  } catch (e) {
    done(e);
    return;
  }
  IDBFS.getDB(laDataDir, function (err, db) {
    if (err) {
      done(err);
      return;
    }
    var finished = false;
    function end(e) {
      if (finished) return;
      finished = true;
      laCopyFolders(db, function () { done(e); });
    }
    var transaction;
    try {
      transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (e) {
      end(e);
      return;
    }
    transaction.oncomplete = function () { end(null); };
    transaction.onabort = function () { end(transaction.error || new Error('the copy was aborted')); };
    var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    files.forEach(function (file) {
      var req = store.get(file.path);
      req.onsuccess = function () {
        try {
          var stored = req.result && req.result.contents;
          var merged = stored ? laMerged(file, stored) : null;
          if (merged) {
            file.contents = merged;
            file.timestamp = new Date();
          }
          store.put({ timestamp: file.timestamp, mode: file.mode, contents: file.contents }, file.path);
        } catch (e) {
          transaction.abort();
          end(e);
        }
      };
    });
  });
}

// Copies of the data folder to IndexedDB, one at a time; writes during a copy ask for another.
var laStorage = { busy: false, wanted: false, waiters: [] };

function laStorageCopy() {
  if (laStorage.busy || !laStorage.wanted) return;
  laStorage.busy = true;
  laStorage.wanted = false;
  laCopyToStorage(function (err) {
    laStorage.busy = false;
    if (err) {
      var why = String((err && (err.message || err.name || err.code || err.errno)) || err);
      Module['ccall']('la_web_flush_failed', null, ['string'], [why]);
    } else {
      Module['ccall']('la_web_flush_done', null, [], []);
    }
    if (laStorage.wanted) {
      laStorageCopy();
      return;
    }
    var waiters = laStorage.waiters;
    laStorage.waiters = [];
    waiters.forEach(function (resolve) { resolve(); });
  });
}

Module['laFlushStorage'] = function (path) {
  if (path !== laDataDir && path.indexOf(laDataDir + '/') !== 0) return;
  if (laStorage.wanted) return;
  laStorage.wanted = true;
  // After the frame that wrote: a save of several files is copied once.
  setTimeout(laStorageCopy, 0);
};

// Resolves once every write so far is in IndexedDB (or has failed and been logged).
Module['laStorageSettled'] = function () {
  if (!laStorage.busy && !laStorage.wanted) return Promise.resolve();
  return new Promise(function (resolve) { laStorage.waiters.push(resolve); });
};

// Browsers start a page's sound only after a gesture: resume it on every tap and key (cheap,
// and a phone may suspend it again when a call comes in).
(function () {
  if (typeof window === 'undefined') return;
  function resume() {
    var sdl = Module['SDL2'];
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resume, true);
  });
})();

// A hidden page (another tab, an app switch, a call, a frozen or cached page) pauses the game as
// its pause button does and its sound stops; shown again, the pause panel waits for the player
// and the sound comes back (the song itself holds while the game is paused).
(function () {
  if (typeof document === 'undefined') return;
  var away = false;
  function audio() {
    var sdl = Module['SDL2'];
    return sdl && sdl.audioContext;
  }
  function tell(visible) {
    if (runtimeInitialized) Module['ccall']('la_page_visible', null, ['number'], [visible ? 1 : 0]);
  }
  function hide() {
    if (away) return;
    away = true;
    tell(false);
    var ctx = audio();
    if (ctx && ctx.state === 'running') ctx.suspend();
  }
  function show() {
    if (!away || document.visibilityState !== 'visible') return;
    away = false;
    tell(true);
    var ctx = audio();
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hide();
    else show();
  });
  document.addEventListener('freeze', hide);
  document.addEventListener('resume', show);
  window.addEventListener('pagehide', hide);
  window.addEventListener('pageshow', show);
})();

// A lost graphics context (the browser took it back: a GPU reset, too many contexts, a phone
// short of memory) is left to come back rather than to end the game: the render module sees it
// lost and makes its shaders, buffers and textures again once it is restored. The extensions
// that the GL layer turns on at the start are turned on again for the restored context.
(function () {
  if (typeof document === 'undefined' || !Module['canvas']) return;
  Module['canvas'].addEventListener('webglcontextlost', function (e) {
    e.preventDefault();  // without it the browser never restores the context
  }, false);
  Module['canvas'].addEventListener('webglcontextrestored', function () {
    var context = Module['canvas'].GLctxObject;
    if (!context || typeof GL === 'undefined' || !GL.initExtensions) return;
    context.initExtensionsDone = false;
    GL.initExtensions(context);
  }, false);
})();
