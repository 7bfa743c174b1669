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

Module['noExitRuntime'] = true;
Module['onRuntimeInitialized'] = function () {
  FS.mkdir('/songs');
  laReady = true;
  laQueue.splice(0).forEach(laAnswer);
};
self.onmessage = function (e) {
  if (laReady) laAnswer(e.data);
  else laQueue.push(e.data);
};
