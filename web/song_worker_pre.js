// The song worker's side: each message names a song by its index; the answer carries the
// song's file (transferred, not copied) and the number of songs.
var laQueue = [];
var laReady = false;

function laAnswer(index) {
  var count = Module['_la_song_count']();
  var path = Module['UTF8ToString'](Module['_la_render_song'](index));
  if (!path) {
    postMessage({ index: index, count: count });
    return;
  }
  var bytes = FS.readFile(path);
  FS.unlink(path);
  postMessage({ index: index, count: count, name: path.split('/').pop(), bytes: bytes },
              [bytes.buffer]);
}

// Started from the page's copy of this script, the worker takes its files from the page's folder
// and its compiled code from the page's first message.
Module['locateFile'] = function (file) {
  return (self.laBase || '') + file;
};
var laWasm;  // undefined until the page says; null when the page has none to give
var laInstantiate = null;
Module['instantiateWasm'] = function (imports, receive) {
  function start() {
    var made = laWasm ? WebAssembly.instantiate(laWasm, imports) :
      fetch(Module['locateFile']('song-worker.wasm')).then(function (r) {
        return r.arrayBuffer();
      }).then(function (b) {
        return WebAssembly.instantiate(b, imports);
      }).then(function (r) { return r.instance; });
    made.then(function (instance) { receive(instance); });
  }
  if (laWasm !== undefined) start();
  else laInstantiate = start;
  return {};
};

Module['noExitRuntime'] = true;
Module['onRuntimeInitialized'] = function () {
  FS.mkdir('/songs');
  laReady = true;
  laQueue.splice(0).forEach(laAnswer);
};
self.onmessage = function (e) {
  if (e.data && typeof e.data === 'object') {
    laWasm = e.data.wasm || null;
    if (laInstantiate) laInstantiate();
    return;
  }
  if (laReady) laAnswer(e.data);
  else laQueue.push(e.data);
};
