// The page's file picker for the player's own songs, run inside the program's script like
// pre.js. The program's "Add a song" button opens it (engine/audio/browser_songs_web.cpp); each
// picked song is decoded by the browser's own decoder (so MP3 and AAC play too), written as a
// 16-bit WAV at the game's 48 kHz under the file's own name and handed to the program as a file
// dropped on the window, which adds it as it adds any dropped file. A lyric file picked with a
// song of its name lies beside it and goes in with it; one picked alone is handed on by itself.

var laPicker = {
  input: null,
  folder: '/picked',
  maxBytes: 600 * 1048576,
  maxSeconds: 15 * 60,
  queue: [],
  busy: false,
};

function laPickerReading(name) {
  Module['ccall']('la_web_song_reading', null, ['string'], [name]);
}

function laPickerRefuse(line) {
  Module['ccall']('la_web_song_refused', null, ['string'], [line]);
}

// Hands a file ready in the page's file system to the program, which takes it (and a lyric
// file beside it) within two frames. The program removes a song and its lyrics when it has
// added or refused it (a song is added over many frames); a lyric file handed on alone is
// taken at once and removed here a few frames later.
function laPickerHand(path) {
  Module['ccall']('la_web_song_picked', null, ['string'], [path]);
  if (!laPickerIsLyrics(path)) return;
  var frames = 10;
  function step() {
    if (--frames > 0) {
      requestAnimationFrame(step);
      return;
    }
    try {
      FS.unlink(path);
    } catch (e) { /* gone already */ }
  }
  requestAnimationFrame(step);
}

function laPickerStem(name) {
  var dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

function laPickerIsLyrics(name) {
  return /\.lrc$/i.test(name);
}

// A file name of the page's file system from the player's: no folder separators or control
// characters, not hidden, not endless.
function laPickerSafe(stem) {
  var s = Array.from(stem.replace(/[\/\\\u0000-\u001f\u007f]/g, '_')).slice(0, 120).join('');
  return !s || s[0] === '.' ? 'song' + s : s;
}

// The first bytes of a file of a kind some browser decodes: a file that has them and does not
// decode is damaged; one without them is not sound at all.
function laPickerLooksLikeSound(b) {
  var text = function (from, to) { return String.fromCharCode.apply(null, b.subarray(from, to)); };
  if (b.length < 12) return false;
  if (['RIFF', 'OggS', 'fLaC', 'FORM', 'ID3', 'caff', '#!AM'].some(function (m) {
    return text(0, m.length) === m;
  })) return true;
  if (text(4, 8) === 'ftyp') return true;                      // MP4, M4A
  if (b[0] === 0x1a && b[1] === 0x45 && b[2] === 0xdf && b[3] === 0xa3) return true;  // WebM
  return b[0] === 0xff && (b[1] & 0xe0) === 0xe0;              // MPEG audio, ADTS AAC
}

function laPickerDecode(bytes) {
  var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
  // Decoded at the rate the game plays its songs at, so the program resamples nothing.
  var ctx = new Offline(2, 1, 48000);
  return new Promise(function (resolve, reject) {
    // The callback form too: older browsers return no promise.
    var p = ctx.decodeAudioData(bytes, resolve, reject);
    if (p && p.catch) p.catch(reject);
  });
}

// Mono and stereo as they are; more channels down-mixed by the browser's rules for speakers.
function laPickerStereo(buffer) {
  if (buffer.numberOfChannels <= 2) return Promise.resolve(buffer);
  var ctx = new OfflineAudioContext(2, buffer.length, buffer.sampleRate);
  var source = ctx.createBufferSource();
  source.buffer = buffer;
  source.connect(ctx.destination);
  source.start();
  return ctx.startRendering();
}

function laPickerWavBytes(buffer) {
  var channels = buffer.numberOfChannels, frames = buffer.length, rate = buffer.sampleRate;
  var dataBytes = frames * channels * 2;
  var bytes = new Uint8Array(44 + dataBytes);
  var v = new DataView(bytes.buffer);
  var put = function (at, text) {
    for (var i = 0; i < text.length; ++i) v.setUint8(at + i, text.charCodeAt(i));
  };
  put(0, 'RIFF');
  v.setUint32(4, 36 + dataBytes, true);
  put(8, 'WAVEfmt ');
  v.setUint32(16, 16, true);
  v.setUint16(20, 1, true);
  v.setUint16(22, channels, true);
  v.setUint32(24, rate, true);
  v.setUint32(28, rate * channels * 2, true);
  v.setUint16(32, channels * 2, true);
  v.setUint16(34, 16, true);
  put(36, 'data');
  v.setUint32(40, dataBytes, true);
  // Every browser's WebAssembly platform is little-endian, as WAV is.
  var pcm = new Int16Array(bytes.buffer, 44, frames * channels);
  for (var c = 0; c < channels; ++c) {
    var data = buffer.getChannelData(c);
    for (var i = 0, k = c; i < frames; ++i, k += channels) {
      var s = data[i];
      s = s > 1 ? 1 : s < -1 ? -1 : s === s ? s : 0;
      pcm[k] = Math.round(s * 32767);
    }
  }
  return bytes;
}

function laPickerRead(file) {
  if (file.arrayBuffer) return file.arrayBuffer();
  return new Promise(function (resolve, reject) {
    var reader = new FileReader();
    reader.onload = function () { resolve(reader.result); };
    reader.onerror = function () { reject(reader.error); };
    reader.readAsArrayBuffer(file);
  });
}

// Room in the browser's storage for a song: the program keeps the decoded file and its copy
// for the games, about twice the WAV. Resolves to a refusal line, or '' (also when the browser
// does not say).
function laPickerRoom(name, wavBytes) {
  if (!navigator.storage || !navigator.storage.estimate) return Promise.resolve('');
  var needed = 2 * wavBytes + 16 * 1048576;
  return navigator.storage.estimate().then(function (e) {
    var free = (e.quota || 0) - (e.usage || 0);
    if (!e.quota || free >= needed) return '';
    return name + ' does not fit in the browser\'s storage (' + Math.ceil(needed / 1048576) +
           ' MB needed, ' + Math.max(0, Math.floor(free / 1048576)) + ' MB free)';
  }, function () { return ''; });
}

// One picked song: decoded, checked, written and handed on; or refused with one line.
function laPickerSong(file, lyrics) {
  var name = file.name;
  if (file.size === 0) return Promise.resolve(laPickerRefuse(name + ' is empty'));
  if (file.size > laPicker.maxBytes) {
    return Promise.resolve(laPickerRefuse(name + ' is too big (' + Math.floor(file.size / 1048576) +
        ' MB; songs of up to ' + Math.floor(laPicker.maxBytes / 1048576) + ' MB are taken)'));
  }
  laPickerReading(name);
  var head = null;
  return laPickerRead(file).then(function (data) {
    head = new Uint8Array(data.slice(0, 16));
    return laPickerDecode(data).then(laPickerStereo, function () {
      throw { refusal: laPickerLooksLikeSound(head) ?
        name + ' is damaged: the browser could not decode it' :
        name + ' is not a sound file the browser can read' };
    });
  }).then(function (buffer) {
    if (!buffer.length) throw { refusal: name + ' has no samples' };
    if (buffer.duration > laPicker.maxSeconds) {
      throw { refusal: name + ' is longer than ' + Math.floor(laPicker.maxSeconds / 60) + ' minutes' };
    }
    var wav = laPickerWavBytes(buffer);
    return laPickerRoom(name, wav.length).then(function (refusal) {
      if (refusal) throw { refusal: refusal };
      return wav;
    });
  }).then(function (wav) {
    var stem = laPickerSafe(laPickerStem(name));
    var path = laPicker.folder + '/' + stem + '.wav';
    var lyricsPath = laPicker.folder + '/' + stem + '.lrc';
    FS.writeFile(path, wav, { canOwn: true });
    // The program copies a song's lyric file that lies beside it.
    if (lyrics) FS.writeFile(lyricsPath, lyrics);
    laPickerHand(path);
  }).catch(function (e) {
    laPickerRefuse(e && e.refusal ? e.refusal : name + ' cannot be read (' + e + ')');
  });
}

// As the program reads lyric files: 4 MB at most.
function laPickerLyrics(file) {
  if (file.size > 4 * 1048576) return Promise.reject(new Error('larger than 4 MB'));
  return laPickerRead(file).then(function (data) {
    return new Uint8Array(data);
  });
}

// The files of one pick, a song at a time (each holds its decoded samples while it is made).
function laPickerTake(files) {
  FS.mkdirTree(laPicker.folder);
  var songs = files.filter(function (f) { return !laPickerIsLyrics(f.name); });
  var stems = songs.map(function (f) { return laPickerStem(f.name); });
  var lyrics = songs.map(function () { return null; });
  var steps = Promise.resolve();
  files.filter(function (f) { return laPickerIsLyrics(f.name); }).forEach(function (f) {
    var song = stems.indexOf(laPickerStem(f.name));
    steps = steps.then(function () { return laPickerLyrics(f); }).then(function (bytes) {
      if (song >= 0) {
        lyrics[song] = bytes;
        return;
      }
      var path = laPicker.folder + '/' + laPickerSafe(laPickerStem(f.name)) + '.lrc';
      FS.writeFile(path, bytes);
      laPickerHand(path);
    }).catch(function (e) {
      laPickerRefuse(f.name + ' cannot be read (' + e + ')');
    });
  });
  songs.forEach(function (f, i) {
    steps = steps.then(function () { return laPickerSong(f, lyrics[i]); });
  });
  return steps.then(function () { laPickerReading(''); });
}

function laPickerNext() {
  if (laPicker.busy || !laPicker.queue.length) return;
  laPicker.busy = true;
  laPickerTake(laPicker.queue.shift()).then(function () {
    laPicker.busy = false;
    laPickerNext();
  });
}

Module['laOpenSongPicker'] = function (maxBytes, maxSeconds) {
  if (typeof document === 'undefined') return;
  laPicker.maxBytes = maxBytes;
  laPicker.maxSeconds = maxSeconds;
  if (!laPicker.input) {
    var input = document.createElement('input');
    input.type = 'file';
    input.multiple = true;
    input.accept = 'audio/*,.lrc,.mp3,.m4a,.aac,.ogg,.oga,.opus,.flac,.wav,.webm';
    input.style.display = 'none';
    input.addEventListener('change', function () {
      var files = Array.from(input.files || []);
      // The same file picked again must fire another change.
      input.value = '';
      if (!files.length) return;
      laPicker.queue.push(files);
      laPickerNext();
    });
    document.body.appendChild(input);
    laPicker.input = input;
  }
  // The program calls this in the frame after the tap, while the tap's activation lasts;
  // without one the browser opens nothing, so say so.
  if (navigator.userActivation && !navigator.userActivation.isActive) {
    console.warn('Songs: the browser opens its file picker only just after a tap; tap ' +
                 '"Add a song" again');
  }
  laPicker.input.click();
};
