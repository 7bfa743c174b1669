// The page's file picker for the player's own songs, run inside the program's script like
// pre.js. The program's "Add a song" button opens it (engine/audio/browser_songs_web.cpp); each
// picked song is decoded by the browser's own decoder (so MP3 and AAC play too), written as a
// 16-bit WAV at the game's 48 kHz under the file's own name, with the title and artist of the
// file's tags (which the browser's decoder does not read) in a LIST INFO chunk, and handed to
// the program as a file dropped on the window, with the name the player picked, which the
// program's lines use. A lyric file picked with a song of its name lies beside it and goes in
// with it; one picked alone is handed on by itself.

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
function laPickerHand(path, name) {
  Module['ccall']('la_web_song_picked', null, ['string', 'string'], [path, name]);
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

// The title and artist in a picked file's tags, which the browser's decoder does not read:
// ID3v2 (2.2 to 2.4) and ID3v1 in MP3s, an MP4's ilst (M4A, AAC), Vorbis comments in FLAC and
// in Ogg Vorbis or Opus, a WAV's LIST INFO. No size in the file is trusted: every read is
// checked against the bytes there are, and a text is cut at laTagMaxChars. Missing or damaged
// tags give empty strings.
var laTagMaxChars = 200;

function laTagText(bytes, encoding) {
  var text;
  try {
    text = new TextDecoder(encoding).decode(bytes);
  } catch (e) {
    return '';
  }
  // The first of several values; no control characters, which a title's line cannot hold.
  text = text.split('\u0000')[0].replace(/[\u0000-\u001f\u007f\ufeff]/g, ' ').trim();
  return Array.from(text).slice(0, laTagMaxChars).join('');
}

function laTagAscii(b, at, n) {
  if (at < 0 || at + n > b.length) return '';
  return String.fromCharCode.apply(null, b.subarray(at, at + n));
}

function laTagBe32(b, at) {
  return at + 4 <= b.length ? ((b[at] << 24) >>> 0) + (b[at + 1] << 16) + (b[at + 2] << 8) + b[at + 3] : -1;
}

function laTagLe32(b, at) {
  return at + 4 <= b.length ? b[at] + (b[at + 1] << 8) + (b[at + 2] << 16) + ((b[at + 3] << 24) >>> 0) : -1;
}

function laTagSyncsafe(b, at) {
  if (at + 4 > b.length || (b[at] | b[at + 1] | b[at + 2] | b[at + 3]) & 0x80) return -1;
  return (b[at] << 21) | (b[at + 1] << 14) | (b[at + 2] << 7) | b[at + 3];
}

// Takes out the zero byte that unsynchronisation puts after every 0xff.
function laTagUnsync(b) {
  var out = new Uint8Array(b.length), n = 0;
  for (var i = 0; i < b.length; ++i) {
    out[n++] = b[i];
    if (b[i] === 0xff && b[i + 1] === 0) ++i;
  }
  return out.subarray(0, n);
}

// An ID3v2 text frame's body: its encoding byte, then the text.
function laTagId3Text(body) {
  if (!body.length) return '';
  var encoding = ['latin1', 'utf-16', 'utf-16be', 'utf-8'][body[0]];
  if (!encoding) return '';
  var text = body.subarray(1);
  // UTF-16 with its byte order mark: the decoder takes little-endian unless told.
  if (encoding === 'utf-16') {
    encoding = text[0] === 0xfe && text[1] === 0xff ? 'utf-16be' : 'utf-16le';
  }
  return laTagText(text, encoding);
}

function laTagId3v2(b, tags) {
  if (laTagAscii(b, 0, 3) !== 'ID3' || b.length < 10) return;
  var version = b[3], flags = b[5], size = laTagSyncsafe(b, 6);
  if (version < 2 || version > 4 || size < 0) return;
  var tag = b.subarray(10, Math.min(b.length, 10 + size));
  if (flags & 0x80 && version < 4) tag = laTagUnsync(tag);
  var pos = 0;
  if (flags & 0x40 && version >= 3) {
    var ext = version === 3 ? laTagBe32(tag, 0) + 4 : laTagSyncsafe(tag, 0);
    if (ext < 0) return;
    pos = ext;
  }
  var idBytes = version === 2 ? 3 : 4, headBytes = version === 2 ? 6 : 10;
  var names = version === 2 ? { TT2: 'title', TP1: 'artist' } : { TIT2: 'title', TPE1: 'artist' };
  while (pos + headBytes <= tag.length && tag[pos] !== 0) {
    var id = laTagAscii(tag, pos, idBytes), length;
    if (version === 2) length = (tag[pos + 3] << 16) | (tag[pos + 4] << 8) | tag[pos + 5];
    else if (version === 3) length = laTagBe32(tag, pos + 4);
    else length = laTagSyncsafe(tag, pos + 4);
    var frameFlags = version === 2 ? 0 : tag[pos + 9];
    var from = pos + headBytes;
    if (length < 0 || length > tag.length - from) return;
    pos = from + length;
    var key = names[id];
    if (!key || tags[key]) continue;
    var body = tag.subarray(from, from + length);
    if (version === 3 && frameFlags & 0xc0) continue;  // compressed or encrypted
    if (version === 4) {
      if (frameFlags & 0x0c) continue;
      if (frameFlags & 0x01) body = body.subarray(4);  // its length before it was packed
      if (frameFlags & 0x02 || flags & 0x80) body = laTagUnsync(body);
    }
    tags[key] = laTagId3Text(body);
  }
}

function laTagId3v1(b, tags) {
  var at = b.length - 128;
  if (at < 0 || laTagAscii(b, at, 3) !== 'TAG') return;
  if (!tags.title) tags.title = laTagText(b.subarray(at + 3, at + 33), 'latin1');
  if (!tags.artist) tags.artist = laTagText(b.subarray(at + 33, at + 63), 'latin1');
}

// The boxes inside b[from, to): each as { type, from, to } of its contents.
function laTagBoxes(b, from, to) {
  var boxes = [];
  var pos = from;
  while (pos + 8 <= to && boxes.length < 1000) {
    var size = laTagBe32(b, pos), head = 8;
    if (size === 1) {
      var high = laTagBe32(b, pos + 8), low = laTagBe32(b, pos + 12);
      if (high !== 0 || low < 0) break;  // more than 4 GB: past any file picked here
      size = low;
      head = 16;
    } else if (size === 0) {
      size = to - pos;
    }
    if (size < head || size > to - pos) break;
    boxes.push({ type: laTagAscii(b, pos + 4, 4), from: pos + head, to: pos + size });
    pos += size;
  }
  return boxes;
}

function laTagChild(b, box, type) {
  return box && laTagBoxes(b, box.from, box.to).find(function (c) { return c.type === type; });
}

function laTagMp4(b, tags) {
  if (laTagAscii(b, 4, 4) !== 'ftyp') return;
  var moov = laTagBoxes(b, 0, b.length).find(function (c) { return c.type === 'moov'; });
  var meta = laTagChild(b, laTagChild(b, moov, 'udta'), 'meta');
  if (!meta) return;
  // A full box (four bytes of version and flags first), except in some QuickTime files.
  if (laTagAscii(b, meta.from + 4, 4) !== 'hdlr') meta = { from: meta.from + 4, to: meta.to };
  var ilst = laTagChild(b, meta, 'ilst');
  var names = { '\u00a9nam': 'title', '\u00a9ART': 'artist' };
  laTagBoxes(b, ilst ? ilst.from : 0, ilst ? ilst.to : 0).forEach(function (item) {
    var key = names[item.type];
    var data = key && !tags[key] && laTagChild(b, item, 'data');
    // Its type (1: UTF-8) and locale, then the text.
    if (data && data.to - data.from > 8 && laTagBe32(b, data.from) === 1) {
      tags[key] = laTagText(b.subarray(data.from + 8, data.to), 'utf-8');
    }
  });
}

// A Vorbis comment block: the vendor, then "KEY=value" lines, each after its length.
function laTagVorbisComments(b, tags) {
  var vendor = laTagLe32(b, 0);
  if (vendor < 0 || vendor > b.length - 8) return;
  var pos = 4 + vendor, count = laTagLe32(b, pos);
  pos += 4;
  for (var i = 0; i < count && i < 1000; ++i) {
    var length = laTagLe32(b, pos);
    if (length < 0 || length > b.length - pos - 4) return;
    var comment = b.subarray(pos + 4, pos + 4 + length);
    pos += 4 + length;
    var eq = comment.indexOf(0x3d);
    if (eq < 0) continue;
    var key = { TITLE: 'title', ARTIST: 'artist' }[laTagAscii(comment, 0, eq).toUpperCase()];
    if (key && !tags[key]) tags[key] = laTagText(comment.subarray(eq + 1), 'utf-8');
  }
}

function laTagFlac(b, tags) {
  if (laTagAscii(b, 0, 4) !== 'fLaC') return;
  for (var pos = 4, last = false; !last && pos + 4 <= b.length;) {
    var type = b[pos] & 0x7f, length = (b[pos + 1] << 16) | (b[pos + 2] << 8) | b[pos + 3];
    last = (b[pos] & 0x80) !== 0;
    if (length > b.length - pos - 4) return;
    if (type === 4) return laTagVorbisComments(b.subarray(pos + 4, pos + 4 + length), tags);
    pos += 4 + length;
  }
}

// The second packet of an Ogg stream (Vorbis' or Opus' comment header), from its first pages.
function laTagOgg(b, tags) {
  var packets = [], parts = [], pos = 0;
  while (packets.length < 2 && pos + 27 <= b.length && laTagAscii(b, pos, 4) === 'OggS') {
    var segments = b[pos + 26], body = pos + 27 + segments;
    if (body > b.length) return;
    for (var i = 0; i < segments; ++i) {
      var lace = b[pos + 27 + i];
      if (body + lace > b.length) return;
      parts.push(b.subarray(body, body + lace));
      body += lace;
      // A lace under 255 bytes ends the packet; comment headers past 1 MB are not read.
      if (lace < 255 || parts.length > 4096) {
        var whole = new Uint8Array(parts.reduce(function (n, p) { return n + p.length; }, 0));
        parts.reduce(function (at, p) { whole.set(p, at); return at + p.length; }, 0);
        packets.push(whole);
        parts = [];
      }
    }
    pos = body;
  }
  var comments = packets[1];
  if (!comments) return;
  if (laTagAscii(comments, 0, 7) === '\u0003vorbis') laTagVorbisComments(comments.subarray(7), tags);
  else if (laTagAscii(comments, 0, 8) === 'OpusTags') laTagVorbisComments(comments.subarray(8), tags);
}

function laTagWav(b, tags) {
  if (laTagAscii(b, 0, 4) !== 'RIFF' || laTagAscii(b, 8, 4) !== 'WAVE') return;
  var list = laTagBoxesLe(b, 12, b.length).find(function (c) {
    return c.type === 'LIST' && laTagAscii(b, c.from, 4) === 'INFO';
  });
  if (!list) return;
  laTagBoxesLe(b, list.from + 4, list.to).forEach(function (c) {
    var key = { INAM: 'title', IART: 'artist' }[c.type];
    if (key && !tags[key]) tags[key] = laTagText(b.subarray(c.from, c.to), 'utf-8');
  });
}

// RIFF chunks inside b[from, to), padded to even sizes; a chunk cut short ends the walk.
function laTagBoxesLe(b, from, to) {
  var chunks = [];
  for (var pos = from; pos + 8 <= to && chunks.length < 1000;) {
    var size = laTagLe32(b, pos + 4);
    if (size > to - pos - 8) break;
    chunks.push({ type: laTagAscii(b, pos, 4), from: pos + 8, to: pos + 8 + size });
    pos += 8 + size + (size & 1);
  }
  return chunks;
}

function laPickerTags(bytes) {
  var b = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  var tags = { title: '', artist: '' };
  [laTagId3v2, laTagMp4, laTagFlac, laTagOgg, laTagWav, laTagId3v1].forEach(function (read) {
    if (tags.title && tags.artist) return;
    try {
      read(b, tags);
    } catch (e) { /* a damaged tag is no tag */ }
  });
  return tags;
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

// A LIST INFO chunk with the song's title and artist (INAM, IART; UTF-8, as the program's WAV
// reader takes them), or nothing when the file had neither.
function laPickerInfoChunk(tags) {
  var encoder = new TextEncoder();
  var parts = [['INAM', tags.title], ['IART', tags.artist]].filter(function (p) { return p[1]; })
    .map(function (p) {
      var text = encoder.encode(p[1]);
      var size = text.length + 1;  // its NUL
      var chunk = new Uint8Array(8 + size + (size & 1));
      chunk.set(encoder.encode(p[0]), 0);
      new DataView(chunk.buffer).setUint32(4, size, true);
      chunk.set(text, 8);
      return chunk;
    });
  if (!parts.length) return new Uint8Array(0);
  var length = parts.reduce(function (n, c) { return n + c.length; }, 4);
  var list = new Uint8Array(8 + length);
  list.set(encoder.encode('LIST'), 0);
  new DataView(list.buffer).setUint32(4, length, true);
  list.set(encoder.encode('INFO'), 8);
  parts.reduce(function (at, c) { list.set(c, at); return at + c.length; }, 12);
  return list;
}

function laPickerWavBytes(buffer, tags) {
  var channels = buffer.numberOfChannels, frames = buffer.length, rate = buffer.sampleRate;
  var dataBytes = frames * channels * 2;
  var info = laPickerInfoChunk(tags);
  var head = 44 + info.length;
  var bytes = new Uint8Array(head + dataBytes);
  var v = new DataView(bytes.buffer);
  var put = function (at, text) {
    for (var i = 0; i < text.length; ++i) v.setUint8(at + i, text.charCodeAt(i));
  };
  put(0, 'RIFF');
  v.setUint32(4, head - 8 + dataBytes, true);
  put(8, 'WAVEfmt ');
  v.setUint32(16, 16, true);
  v.setUint16(20, 1, true);
  v.setUint16(22, channels, true);
  v.setUint32(24, rate, true);
  v.setUint32(28, rate * channels * 2, true);
  v.setUint16(32, channels * 2, true);
  v.setUint16(34, 16, true);
  bytes.set(info, 36);
  put(head - 8, 'data');
  v.setUint32(head - 4, dataBytes, true);
  // Every browser's WebAssembly platform is little-endian, as WAV is.
  // The INFO chunk is of an even length, so the samples stay aligned.
  var pcm = new Int16Array(bytes.buffer, head, frames * channels);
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
  var head = null, tags = null, start = performance.now();
  return laPickerRead(file).then(function (data) {
    head = new Uint8Array(data.slice(0, 16));
    // Before the decoder takes the bytes away.
    tags = laPickerTags(data);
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
    var wav = laPickerWavBytes(buffer, tags);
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
    console.log('Songs: ' + name + ' read and decoded in ' +
                ((performance.now() - start) / 1000).toFixed(2) + ' s');
    laPickerHand(path, name);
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
      laPickerHand(path, f.name);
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
