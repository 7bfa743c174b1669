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
  FS.mount(IDBFS, {}, laDataDir);
  addRunDependency('la-storage');
  FS.syncfs(true, function (err) {
    // A browser without storage (some private windows) still plays; nothing is kept.
    if (err) console.warn('Storage: the saved files could not be read (' + err + ')');
    removeRunDependency('la-storage');
  });
});

// The songs are made by workers (song-worker.js) while the rest downloads, one worker a song;
// the program starts once every song is in its file.
var laSongs = { files: [], count: 0, made: 0, fsReady: false, done: false, started: 0 };

function laSongsStored() {
  laSongs.files.forEach(function (f) {
    FS.mkdirTree('/generated-assets/songs');
    FS.writeFile('/generated-assets/songs/' + f.name, f.bytes);
  });
  laSongs.files = [];
}

function laSongsProgress() {
  if (Module['laSongsProgress']) Module['laSongsProgress'](laSongs.made, laSongs.count);
  if (laSongs.done || !laSongs.count || laSongs.made < laSongs.count || !laSongs.fsReady) return;
  laSongs.done = true;
  laSongsStored();
  console.log('Songs: ' + laSongs.count + ' made in the page in ' +
              ((performance.now() - laSongs.started) / 1000).toFixed(1) + ' s');
  removeRunDependency('la-songs');
}

function laSongWorker(index) {
  var worker = new Worker('song-worker.js');
  worker.onmessage = function (e) {
    var m = e.data;
    worker.terminate();
    if (!laSongs.count) {
      laSongs.count = m.count;
      for (var i = 3; i < m.count; ++i) laSongWorker(i);
    }
    if (m.bytes) laSongs.files.push({ name: m.name, bytes: m.bytes });
    else if (index < m.count) console.error('error: Songs: song ' + index + ' could not be made');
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
  worker.postMessage(index);
}

if (typeof Worker !== 'undefined') {
  laSongs.started = performance.now();
  // Three songs today: all start at once; the first answer says whether there are more.
  for (var laSongIndex = 0; laSongIndex < 3; ++laSongIndex) laSongWorker(laSongIndex);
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

// Copies the data folder's files into the database the mount reads at start, in one
// transaction: each file is read there, merged and written, so another tab's newer save that
// arrived meanwhile is merged, never overwritten. Temporary and lock files stay behind.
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
      done(e);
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
