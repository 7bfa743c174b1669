// The page's glue, run inside the program's script before it starts: the command line from
// the address, the log into the console, the saved files kept in IndexedDB, and sound that
// starts on the first tap.

// The data folder lives in IndexedDB; it is read in before the program starts.
var laDataDir = '/data';

Module['arguments'] = (function () {
  var args = ['--data-dir', laDataDir];
  var query = new URLSearchParams(typeof location === 'undefined' ? '' : location.search);
  // Only the options that make sense in a page: which scene, which seed, the bot.
  if (query.has('scene')) args.push('--scene', query.get('scene'));
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('autoplay')) args.push('--autoplay');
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

// The songs are made by workers (song-worker.js) while the rest downloads, one worker a song,
// and kept in the browser's Cache Storage under the song maker's build: a later visit reads them
// from there and makes none. The program starts once every song is in its file.
var laSongs = { files: [], count: 0, made: 0, fsReady: false, done: false, started: 0,
                fromCache: false, made_: [] };
var laSongCacheName = 'la-songs-' + (Module['laSongsVersion'] || 'dev');

function laSongsStored() {
  laSongs.files.forEach(function (f) {
    FS.mkdirTree('/generated-assets/songs');
    // The file takes the bytes as they are: a song is held once, not copied.
    FS.writeFile('/generated-assets/songs/' + f.name, f.bytes, { canOwn: true });
  });
  laSongs.files = [];
}

// Keeps the songs just made for the next visit (16-bit files as made), and drops the songs of
// older builds. A browser without Cache Storage simply makes them again next time.
function laSongsKeep(files) {
  if (typeof caches === 'undefined' || !files.length) return;
  caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('la-songs-') === 0 && n !== laSongCacheName;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () {
    return caches.open(laSongCacheName);
  }).then(function (cache) {
    return Promise.all(files.map(function (f) {
      return cache.put('songs/' + f.name, new Response(f.bytes));
    })).then(function () {
      // The list goes in last: a visit that finds it finds every song.
      return cache.put('songs/list.json', new Response(JSON.stringify(files.map(function (f) {
        return f.name;
      }))));
    });
  }).catch(function (e) {
    console.warn('Songs: could not be kept for the next visit (' + e + ')');
  });
}

// The songs kept by an earlier visit, or null.
function laSongsFromCache() {
  if (typeof caches === 'undefined') return Promise.resolve(null);
  return caches.open(laSongCacheName).then(function (cache) {
    return cache.match('songs/list.json').then(function (r) {
      return r ? r.json() : null;
    }).then(function (names) {
      if (!names || !names.length) return null;
      return Promise.all(names.map(function (name) {
        return cache.match('songs/' + name).then(function (r) {
          if (!r) throw new Error('song ' + name + ' missing');
          return r.arrayBuffer();
        }).then(function (buffer) {
          return { name: name, bytes: new Uint8Array(buffer) };
        });
      }));
    });
  }).catch(function () { return null; });
}

function laSongsProgress() {
  if (Module['laSongsProgress']) Module['laSongsProgress'](laSongs.made, laSongs.count);
  if (laSongs.done || !laSongs.count || laSongs.made < laSongs.count || !laSongs.fsReady) return;
  laSongs.done = true;
  if (!laSongs.fromCache) laSongsKeep(laSongs.made_);
  laSongs.made_ = [];
  laSongsStored();
  console.log('Songs: ' + laSongs.count + (laSongs.fromCache ? ' read from the cache' :
              ' made in the page') + ' in ' +
              ((performance.now() - laSongs.started) / 1000).toFixed(1) + ' s');
  removeRunDependency('la-songs');
}

// The worker's script is fetched once and its code compiled once; every worker starts from
// those (a worker whose page could not fetch them loads them itself).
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

function laSongWorker(index) {
  laWorkerCodeReady().then(function (code) {
    var worker = new Worker(code[0]);
    worker.onmessage = function (e) {
      var m = e.data;
      worker.terminate();
      if (!laSongs.count) {
        laSongs.count = m.count;
        for (var i = 3; i < m.count; ++i) laSongWorker(i);
      }
      if (m.bytes) {
        laSongs.files.push({ name: m.name, bytes: m.bytes });
        laSongs.made_.push({ name: m.name, bytes: m.bytes });
      } else if (index < m.count) {
        console.error('error: Songs: song ' + index + ' could not be made');
      }
      if (index < m.count) ++laSongs.made;
      if (laSongs.fsReady) laSongsStored();
      laSongsProgress();
    };
    // A song that cannot be made is logged and left out; the game starts all the same.
    worker.onerror = function (e) {
      worker.terminate();
      console.error('error: Songs: the song worker failed (' + e.message + ')');
      if (!laSongs.count) laSongs.count = 3;
      if (index < laSongs.count) ++laSongs.made;
      laSongsProgress();
    };
    worker.postMessage({ wasm: code[1] });
    worker.postMessage(index);
  });
}

if (typeof Worker !== 'undefined') {
  laSongs.started = performance.now();
  laSongsFromCache().then(function (kept) {
    if (kept) {
      laSongs.fromCache = true;
      laSongs.count = laSongs.made = kept.length;
      laSongs.files = kept;
      if (laSongs.fsReady) laSongsStored();
      laSongsProgress();
      return;
    }
    // Three songs today: all start at once; the first answer says whether there are more.
    for (var i = 0; i < 3; ++i) laSongWorker(i);
  });
  Module['preRun'].push(function () {
    addRunDependency('la-songs');
    laSongs.fsReady = true;
    laSongsProgress();
  });
}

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
