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

// Copies of the data folder to IndexedDB, one at a time; writes during a copy ask for another.
var laStorage = { busy: false, wanted: false, waiters: [] };

function laStorageCopy() {
  if (laStorage.busy || !laStorage.wanted) return;
  laStorage.busy = true;
  laStorage.wanted = false;
  FS.syncfs(false, function (err) {
    laStorage.busy = false;
    if (err) {
      var why = String((err && (err.message || err.code || err.errno)) || err);
      Module['ccall']('la_web_flush_failed', null, ['string'], [why]);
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
