// Plays the browser build in Debian's headless Chromium, as a player on a phone would:
//   node web/browser_test.js [PAGE_DIR] [SHOT_DIR]     (tools/web.sh --test runs it)
// The page loads without console errors, the title is drawn, taps reach the hub and start the
// word circle, a played game's high score survives a reload, a failed copy to the browser's
// storage logs one line and loses nothing, and two tabs on one storage keep the best of both,
// a lost graphics context comes back, a phone of pixel ratio 3 gets a capped canvas whose taps
// land where they are aimed, and the player's own songs come in through the page's file picker
// (under the titles in their tags, refused by the names they were picked by, and a 4-minute
// song's add timed).
// Screenshots go to SHOT_DIR; the figures (first visit on a slow link, memory at the title,
// frames a second) are printed at the end.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const serve = require('./serve.js');

const repo = path.resolve(__dirname, '..');
const pageDir = path.resolve(process.argv[2] || path.join(repo, 'build/web'));
const shotDir = path.resolve(process.argv[3] || path.join(repo, 'build/web-test'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

// A phone held upright.
// LA_WEB_DPR=3 plays it as a phone of that pixel density (the canvas then has 9 times the pixels).
const viewport = { width: 390, height: 844, deviceScaleFactor: Number(process.env.LA_WEB_DPR || 1),
                   isMobile: true, hasTouch: true };
// Where the buttons are, as fractions of the canvas (x from the left, y from the top).
const TITLE_PLAY = [0.5, 0.75];
const HOME_WORD_CIRCLE_PLAY = [0.846, 0.174];

// The hub's Songs button, and on the Songs panel: the Add a song button, the badge and Play
// button of the row `i` (from 0; a song's badge is plain, the random pick's is yellow).
const HUB_SONGS = [0.193, 0.75];
// The title in the tags of the song the picker test picks.
const PICKED_TITLE = 'Picked Dr\u00fcms \u00dcber';
const SONGS_ADD = [0.853, 0.91];
const songRowY = (i) => 1 - (0.68 - 0.118 * i);
const songRowBadge = (i) => [0.113, songRowY(i)];
const songRowPlay = (i) => [0.739, songRowY(i)];
// A player's song's row opens its sheet with Edit; the sheet's Remove button.
const songRowEdit = (i) => [(375 + 335 - 276) / 750, songRowY(i)];
const SHEET_REMOVE = [0.5, 1 - (667 - 205) / 1334];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let failures = 0;
let passes = 0;
function check(ok, what) {
  if (ok) {
    ++passes;
    console.log(`ok: ${what}`);
  } else {
    ++failures;
    console.log(`FAILED: ${what}`);
  }
}

// The console lines that are the browser's own notes on a page that works.
// A touch near the bottom edge of the emulated phone (where the Back and Add a song buttons
// are) starts uncancelable there; the page gets it all the same.
const harmless = [/GPU stall due to ReadPixels/, /ScriptProcessorNode is deprecated/,
                  /AudioContext was not allowed to start/,
                  /Ignored attempt to cancel a touchstart event with cancelable=false/];

function watch(page, log) {
  page.on('console', (m) => {
    const text = m.text();
    if (harmless.some((re) => re.test(text))) return;
    log.push({ type: m.type(), text });
    if (m.type() === 'error') console.log(`  console error: ${text}`);
    else if (/^Songs: /.test(text)) console.log(`  ${text}`);
  });
  page.on('pageerror', (e) => {
    log.push({ type: 'error', text: String(e) });
    console.log(`  page error: ${e}`);
  });
  page.on('requestfailed', (r) => log.push({ type: 'error', text: `request failed: ${r.url()}` }));
  page.on('response', (r) => {
    if (r.status() >= 400) log.push({ type: 'error', text: `HTTP ${r.status()}: ${r.url()}` });
  });
}

// A new page of `context` as a phone shows it, its console lines kept in `log`.
async function watchedPage(context) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  const log = [];
  watch(page, log);
  return { page, log };
}

// The program's report (the `--report` fields), or null before the program runs.
function report(page, resetFrames = false) {
  return page.evaluate((reset) => {
    if (typeof Module === 'undefined' || !Module.calledRun || !Module._la_web_report) return null;
    if (!Module.ccall('la_web_report', 'number', ['string', 'number'], ['/tmp/report.json', reset]))
      return null;
    return JSON.parse(Module.FS.readFile('/tmp/report.json', { encoding: 'utf8' }));
  }, resetFrames ? 1 : 0);
}

async function waitFor(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await report(page).catch(() => null);
    if (last && test(last)) return last;
    await sleep(250);
  }
  console.log(`  gave up waiting for ${what}; last report: ${JSON.stringify(last)}`);
  return null;
}

// One game of the word circle played by the bot from seed 7 in a fresh profile, its frames
// `hz` a second apart on the page's clock: the browser's frame callback and clock are replaced
// by a virtual pair that steps the clock by 1/hz s a frame, so a slow machine (SwiftShader
// draws far below 120 frames a second) still shows the game the rate it asks for. The score at
// its game over and the game time it took.
async function botGame(browser, url, hz) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(viewport);
    await page.evaluateOnNewDocument((rate) => {
      const real = performance.now.bind(performance);
      let now = null;
      performance.now = () => (now === null ? real() : now);
      window.requestAnimationFrame = (cb) => setTimeout(() => {
        now = (now === null ? real() : now) + 1000 / rate;
        cb(now);
      }, 0);
    }, hz);
    await page.goto(url + '?scene=WordCircle&autoplay&seed=7');
    const start = await waitFor(page, 'the word circle', (r) => r.scene === 'WordCircle', 60);
    if (!start) return null;
    const end = Date.now() + 240000;
    let last = start;
    while (Date.now() < end && last.gamesOver < 1) {
      await sleep(100);
      last = (await report(page).catch(() => null)) || last;
    }
    if (last.gamesOver < 1) return null;
    return { score: last.highScore, seconds: last.seconds - start.seconds,
             fps: (last.frames - start.frames) / (last.seconds - start.seconds) };
  } finally {
    await context.close();
  }
}

async function tap(page, [fx, fy]) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.touchscreen.tap(box.x + box.width * fx, box.y + box.height * fy);
}

// Distinct colours in the canvas's part of a screenshot, counted in the page itself.
async function shot(page, name) {
  const file = path.join(shotDir, name);
  const png = await page.screenshot({ path: file });
  const box = await (await page.$('#canvas')).boundingBox();
  const colours = await page.evaluate(async (b64, b) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = Math.round(b.width);
    c.height = Math.round(b.height);
    const g = c.getContext('2d');
    g.drawImage(img, b.x, b.y, b.width, b.height, 0, 0, c.width, c.height);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4 * 7) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return seen.size;
  }, Buffer.from(png).toString('base64'), box);
  console.log(`  screenshot ${file}: ${colours} colours`);
  return colours;
}

// The page's line while a game waits for its songs, as first seen within a few seconds ('' if
// none was shown).
async function songWaitLine(page) {
  const end = Date.now() + 3000;
  while (Date.now() < end) {
    const text = await page.evaluate(() => {
      const line = document.getElementById('wait');
      return getComputedStyle(line).display === 'block' ? line.textContent : '';
    });
    if (text) return text;
    await sleep(50);
  }
  return '';
}

// The page's memory after a full collection, in MB: the WebAssembly memory, the script heap
// (objects) and the buffers it holds outside the WebAssembly memory (files, songs).
async function memoryOf(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('HeapProfiler.collectGarbage');
  const heap = await cdp.send('Runtime.getHeapUsage');
  const wasm = await page.evaluate(() => (Module.HEAPU8 ? Module.HEAPU8.length : 0));
  await cdp.detach();
  const mb = (n) => (n || 0) / 1048576;
  const m = { wasm: mb(wasm), heap: mb(heap.usedSize), buffers: mb(heap.backingStorageSize) };
  m.total = m.wasm + m.heap + m.buffers;
  return m;
}

function errorsIn(log) {
  return log.filter((l) => l.type === 'error').map((l) => l.text);
}

// `wav` with a LIST INFO chunk of a title and an artist after its format chunk, as tagging
// tools write one.
function withInfo(wav, title, artist) {
  const sub = (id, text) => {
    const body = Buffer.concat([Buffer.from(text, 'utf8'), Buffer.alloc(1)]);
    const head = Buffer.alloc(8);
    head.write(id, 0);
    head.writeUInt32LE(body.length, 4);
    return Buffer.concat([head, body, Buffer.alloc(body.length & 1)]);
  };
  const info = Buffer.concat([Buffer.from('INFO'), sub('INAM', title), sub('IART', artist)]);
  const list = Buffer.alloc(8);
  list.write('LIST', 0);
  list.writeUInt32LE(info.length, 4);
  const out = Buffer.concat([wav.subarray(0, 36), list, info, wav.subarray(36)]);
  out.writeUInt32LE(out.length - 8, 4);
  return out;
}

// A song the test makes: `seconds` of drums at `bpm` as an MP3 with ID3v2 tags in UTF-16 (Debian's
// lame, where it is at hand), else as a WAV with the same tags in a LIST INFO chunk. Its path.
function taggedSong(folder, stem, bpm, seconds, title, artist) {
  const wav = path.join(folder, `${stem}.wav`);
  fs.writeFileSync(wav, drumWav(bpm, seconds));
  const mp3 = path.join(folder, `${stem}.mp3`);
  const lame = require('child_process').spawnSync('lame', ['--quiet', '-b', '192', '--id3v2-only',
    '--id3v2-utf16', '--tt', title, '--ta', artist, wav, mp3], { env: { ...process.env, LANG: 'C.UTF-8' } });
  if (lame.status === 0) {
    fs.unlinkSync(wav);
    return mp3;
  }
  console.log('  no lame: the picker test picks a WAV with INFO tags, not an MP3');
  fs.writeFileSync(wav, withInfo(drumWav(bpm, seconds), title, artist));
  return wav;
}

// A 16-bit mono WAV of `seconds` of drums at `bpm`: a kick on every beat (a louder one on each
// bar's first), a tick on the off-beats; its own rate, so that the browser resamples it.
function drumWav(bpm, seconds, rate = 44100) {
  const frames = Math.round(seconds * rate);
  const out = Buffer.alloc(44 + frames * 2);
  out.write('RIFF', 0);
  out.writeUInt32LE(36 + frames * 2, 4);
  out.write('WAVEfmt ', 8);
  out.writeUInt32LE(16, 16);
  out.writeUInt16LE(1, 20);
  out.writeUInt16LE(1, 22);
  out.writeUInt32LE(rate, 24);
  out.writeUInt32LE(rate * 2, 28);
  out.writeUInt16LE(2, 32);
  out.writeUInt16LE(16, 34);
  out.write('data', 36);
  out.writeUInt32LE(frames * 2, 40);
  const beat = 60 / bpm;
  for (let i = 0; i < frames; ++i) {
    const t = i / rate;
    const k = Math.floor(t / beat);
    const inBeat = t - k * beat;
    const kick = (k % 4 === 0 ? 0.9 : 0.6) * Math.exp(-inBeat * 18) * Math.sin(2 * Math.PI * 55 * inBeat);
    const off = inBeat - beat / 2;
    const tick = off >= 0 ? 0.25 * Math.exp(-off * 60) * Math.sin(2 * Math.PI * 3000 * off) : 0;
    out.writeInt16LE(Math.round(Math.max(-1, Math.min(1, kick + tick)) * 32767), 44 + i * 2);
  }
  return out;
}

// The colour at a fraction of the canvas, read from a screenshot: a yellow badge or not.
async function yellowAt(page, [fx, fy]) {
  const png = await page.screenshot();
  const box = await (await page.$('#canvas')).boundingBox();
  return page.evaluate(async (b64, b, x, y) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const scale = img.width / window.innerWidth;
    const px = g.getImageData(Math.round((b.x + b.width * x) * scale),
                              Math.round((b.y + b.height * y) * scale), 1, 1).data;
    return px[0] > 200 && px[1] > 150 && px[2] < 130;
  }, Buffer.from(png).toString('base64'), box, fx, fy);
}

// Waits for a console line matching `re` after `from` lines of `log`; the line, or null.
async function lineAfter(log, from, re, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const found = log.slice(from).find((l) => re.test(l.text));
    if (found) return found.text;
    await sleep(200);
  }
  return null;
}

// The title, a tap to the hub and one to the Songs panel.
async function openSongsPanel(page, url) {
  await page.goto(url);
  if (!await waitFor(page, 'the title', (r) => r.scene === 'BasicMainMenu', 60)) return false;
  await tap(page, TITLE_PLAY);
  if (!await waitFor(page, 'the hub', (r) => r.scene === 'Home', 15)) return false;
  await sleep(500);
  await tap(page, HUB_SONGS);
  await sleep(800);
  return true;
}

// Picks `files` through the Songs panel's Add a song button; the file chooser, or null when
// the browser opened none.
async function pickSongs(page, files) {
  const [chooser] = await Promise.all([
    page.waitForFileChooser({ timeout: 5000 }).catch(() => null),
    tap(page, SONGS_ADD),
  ]);
  if (chooser) await chooser.accept(files);
  return chooser;
}

// The player's own songs, through the page's file picker, in a storage of its own: a song and
// its lyrics picked (an MP3 where Debian's lame is at hand to make one, else a WAV), decoded
// by the browser and added; files that are not sound, damaged or too long refused with a line
// each; the song on the Songs panel after a reload, with its lyrics, a save that writes none
// of it again, and a game played with it; a song the browser's storage refuses: one
// "Storage:" line, and after a reload everything stored before is as it was and the refused
// song is not there; a song removed on the panel gone from the storage.
async function songPickerChecks(browser, url) {
  const files = fs.mkdtempSync(path.join(os.tmpdir(), 'lyric-arcade-songs-'));
  const context = await browser.createBrowserContext();
  try {
    const { page, log } = await watchedPage(context);
    // Its title from its tags, not its file name.
    const song = taggedSong(files, 'Picked Drums', 100, 24, PICKED_TITLE, 'The Testers');
    fs.writeFileSync(path.join(files, 'Picked Drums.lrc'), '[00:01.00]Drums that I picked\n');
    // Files the page refuses, each with its line.
    const refusals = [
      ['notes.mp3', /notes\.mp3 is not a sound file the browser can read/],
      ['broken.wav', /broken\.wav is damaged/],
      ['long.wav', /long\.wav is longer than 15 minutes/],
    ];
    fs.writeFileSync(path.join(files, 'notes.mp3'), 'these are not sounds at all\n');
    fs.writeFileSync(path.join(files, 'broken.wav'),
                     Buffer.concat([Buffer.from('RIFF\xff\xff\x00\x00WAVEfmt ', 'latin1'),
                                    Buffer.alloc(4000, 0xa7)]));
    fs.writeFileSync(path.join(files, 'long.wav'), drumWav(60, 15 * 60 + 5, 8000));
    fs.writeFileSync(path.join(files, 'Second.wav'), drumWav(90, 20, 22050));

    check(await openSongsPanel(page, url), 'the Songs panel opens');
    check(await yellowAt(page, songRowBadge(3)), 'before a song is added the random pick is row 4');
    const before = log.length;
    const chooser = await pickSongs(page, [song, path.join(files, 'Picked Drums.lrc')]);
    check(chooser && chooser.isMultiple(),
          `Add a song opens the browser's file picker, for several files (${chooser ? 'opened' : 'none'})`);
    const added = await lineAfter(log, before, /^Songs: added "/, 60);
    check(added !== null && added.startsWith(`Songs: added "${PICKED_TITLE}"`),
          `the picked ${path.extname(song)} is decoded and added under the title in its tags (${added})`);
    await sleep(500);
    await page.evaluate(() => Module.laStorageSettled());
    await shot(page, '10-song-added.png');

    const refusedFrom = log.length;
    await tap(page, HUB_SONGS);
    await sleep(800);
    await pickSongs(page, refusals.map(([name]) => path.join(files, name)));
    for (const [name, re] of refusals) {
      const line = await lineAfter(log, refusedFrom, re, 30);
      check(line !== null, `${name} is refused with one line (${line})`);
    }
    check(!log.slice(refusedFrom).some((l) => /^Songs: added/.test(l.text)), 'none of them is added');
    await sleep(300);
    await shot(page, '11-song-refused.png');

    // After a reload: listed (the random pick moved down a row), its lyrics beside it, and
    // its row's Play starts a game with it.
    check(await openSongsPanel(page, url), 'the Songs panel opens after a reload');
    check(await yellowAt(page, songRowBadge(4)) && !await yellowAt(page, songRowBadge(3)),
          'after a reload the added song is row 4 of the Songs panel');
    const stored = await page.evaluate(() => Module.FS.readdir('/data/songs'));
    check(stored.includes('Picked Drums.wav') && stored.includes('Picked Drums.lrc'),
          `the song and its lyrics are kept (${stored.filter((n) => n[0] !== '.').join(', ')})`);
    await shot(page, '12-songs-after-reload.png');
    // A save's copy writes none of the song's files again.
    const rewritten = await page.evaluate(async () => {
      let large = 0;
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        if (value && value.contents && value.contents.length > 65536) ++large;
        return put.call(this, value, key);
      };
      Module.ccall('la_web_report', 'number', ['string', 'number'], ['/data/probe.json', 0]);
      await new Promise((resolve) => setTimeout(resolve, 300));
      await Module.laStorageSettled();
      IDBObjectStore.prototype.put = put;
      return large;
    });
    check(rewritten === 0, `a save's copy writes no song file again (${rewritten} large writes)`);
    await tap(page, songRowPlay(3));
    const game = await waitFor(page, 'a game with the added song',
                               (r) => r.scene !== 'Home' && r.scene !== 'BasicMainMenu' && r.frames > 0, 30);
    const heard = () => page.evaluate(() => Module.SDL2.audioContext.currentTime);
    const soundFrom = await heard();
    await sleep(2000);
    const playing = await report(page);
    const sound = (await heard()) - soundFrom;
    check(game && playing && playing.scene === game.scene && playing.frames > game.frames &&
          sound > 1 && errorsIn(log).length === 0,
          `the song's row plays a game with it (${game && game.scene}, ${sound.toFixed(1)} s ` +
          'of sound, no errors)');
    await shot(page, '13-game-with-added-song.png');

    // A storage with no room for another song.
    const errorsBefore = errorsIn(log).length;
    check(await openSongsPanel(page, url), 'the Songs panel opens again');
    const kept = await page.evaluate(() => Module.FS.readdir('/data/songs/analysed').sort());
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        if (value && value.contents && value.contents.length > 65536) {
          throw new DOMException('the storage is full', 'QuotaExceededError');
        }
        return put.call(this, value, key);
      };
    });
    const fullFrom = log.length;
    await pickSongs(page, [path.join(files, 'Second.wav')]);
    // A file without tags keeps its file name as its title.
    const second = await lineAfter(log, fullFrom, /^Songs: added "Second"/, 60);
    await sleep(500);
    await page.evaluate(() => Module.laStorageSettled());
    const full = errorsIn(log).slice(errorsBefore);
    check(second && full.length === 1 && /^error: Storage: /.test(full[0]),
          `a song the storage refuses logs one line (${full.join(' | ')})`);
    await tap(page, HUB_SONGS);
    await sleep(800);
    await shot(page, '14-song-not-kept.png');
    await page.goto(url);
    await waitFor(page, 'the title', (r) => r.scene === 'BasicMainMenu', 60);
    const after = await page.evaluate(() => Module.FS.readdir('/data/songs/analysed').sort());
    check(JSON.stringify(after) === JSON.stringify(kept),
          `a refused song changes nothing stored (${after.join(', ')})`);
    check(errorsIn(log).length === 1, `no other console errors (${errorsIn(log).join(' | ')})`);

    // Removed on the panel: gone from the storage too.
    check(await openSongsPanel(page, url), 'the Songs panel opens to remove the song');
    await tap(page, songRowEdit(3));
    await sleep(500);
    await shot(page, '15-song-sheet.png');
    await tap(page, SHEET_REMOVE);
    await sleep(500);
    await page.evaluate(() => Module.laStorageSettled());
    await page.goto(url);
    await waitFor(page, 'the title', (r) => r.scene === 'BasicMainMenu', 60);
    const left = await page.evaluate(() => Module.FS.readdir('/data/songs/analysed')
      .concat(Module.FS.readdir('/data/songs')).filter((n) => /\.(wav|song|lrc)$/.test(n)));
    check(left.length === 0, `a removed song is gone after a reload (${left.join(', ') || 'nothing left'})`);
  } finally {
    await context.close();
    fs.rmSync(files, { recursive: true, force: true });
  }
}

// Tagged files of every kind the picker reads the title of, made here byte by byte, and files
// whose tags lie about their sizes.
function tagCases() {
  const be32 = (v) => { const b = Buffer.alloc(4); b.writeUInt32BE(v >>> 0); return b; };
  const le32 = (v) => { const b = Buffer.alloc(4); b.writeUInt32LE(v >>> 0); return b; };
  const syncsafe = (v) => Buffer.from([(v >> 21) & 0x7f, (v >> 14) & 0x7f, (v >> 7) & 0x7f, v & 0x7f]);
  const cat = (...parts) => Buffer.concat(parts.map((p) => (typeof p === 'string' ? Buffer.from(p, 'latin1') : p)));
  const id3 = (version, frames) => cat('ID3', Buffer.from([version, 0, 0]), syncsafe(frames.length), frames);
  const frame4 = (id, body, size = body.length) => cat(id, syncsafe(size), Buffer.from([0, 0]), body);
  const utf8 = (text) => Buffer.from(text, 'utf8');
  const box = (type, ...body) => { const b = cat(...body); return cat(be32(b.length + 8), type, b); };
  const mp4 = (items) => cat(box('ftyp', 'M4A ', be32(0), 'isomM4A '), box('mdat', Buffer.alloc(64)),
    box('moov', box('udta', box('meta', be32(0), box('hdlr', Buffer.alloc(25)), box('ilst', items)))));
  const mp4Text = (type, text) => box(type, box('data', be32(1), be32(0), utf8(text)));
  const comments = (list, count = list.length) => cat(le32(6), 'vendor', le32(count),
    ...list.map((c) => cat(le32(utf8(c).length), utf8(c))));
  const flac = (block) => cat('fLaC', Buffer.from([0, 0, 0, 34]), Buffer.alloc(34),
    Buffer.from([0x84, (block.length >> 16) & 0xff, (block.length >> 8) & 0xff, block.length & 0xff]), block);
  // Ogg pages of one packet each, laced in 255-byte segments.
  const page = (packet, seq) => {
    const lace = [];
    for (let left = packet.length; ; left -= 255) {
      lace.push(Math.min(left, 255));
      if (left < 255) break;
    }
    return cat('OggS', Buffer.from([0, seq ? 0 : 2]), Buffer.alloc(8), le32(1), le32(seq), le32(0),
               Buffer.from([lace.length, ...lace]), packet);
  };
  const ogg = (...packets) => cat(...packets.map((p, i) => page(p, i)), page(Buffer.alloc(300, 1), 9));
  const v1 = (title, artist) => cat(Buffer.alloc(500, 0xff), 'TAG', Buffer.from(title.padEnd(30, '\0'), 'latin1'),
    Buffer.from(artist.padEnd(30, '\0'), 'latin1'), Buffer.alloc(65));
  const riff = withInfo(drumWav(100, 0.1, 8000), 'Caf\u00e9 Wav', 'Us');
  return [
    ['ID3v2.4, UTF-8', id3(4, cat(frame4('TIT2', cat('\x03', utf8('Na\u00efve \u00c5se'))),
                                  frame4('TPE1', cat('\x03', utf8('Us\0Them'))))), 'Na\u00efve \u00c5se', 'Us'],
    ['ID3v2.3, UTF-16 big-endian with its byte order mark',
     id3(3, cat('TIT2', be32(9), Buffer.from([0, 0]), '\x01', Buffer.from([0xfe, 0xff, 0, 0x4f, 0, 0xfc, 0, 0x72]))), 'O\u00fcr', ''],
    ['ID3v2.2, Latin-1', id3(2, cat('TT2', Buffer.from([0, 0, 6]), '\x00Caf\xe9 ', 'TP1', Buffer.from([0, 0, 3]), '\x00Al')),
     'Caf\u00e9', 'Al'],
    ['ID3v1 at the end', v1('Old Tag', 'Old Band'), 'Old Tag', 'Old Band'],
    ['ID3v2 whose frame claims more than the tag, and ID3v1 behind it',
     cat(id3(4, frame4('TIT2', cat('\x03', utf8('lost')), 0x0fffffff)), v1('From v1', '')), 'From v1', ''],
    ['MP4 ilst', mp4(cat(mp4Text('\xa9nam', 'M\u00e4p Four'), mp4Text('\xa9ART', 'Four'))), 'M\u00e4p Four', 'Four'],
    ['MP4 whose box claims more than the file', cat(box('ftyp', 'M4A '), be32(0x7ffffff0), 'moov', Buffer.alloc(40)), '', ''],
    ['FLAC', flac(comments(['title=Fl\u00e5c', 'ARTIST=Band'])), 'Fl\u00e5c', 'Band'],
    ['FLAC whose comments claim more than there is', flac(comments(['TITLE=First'], 0x7fffffff).subarray(0, 40)), 'First', ''],
    ['Ogg Opus', ogg(cat('OpusHead', Buffer.alloc(11)), cat('OpusTags', comments(['TITLE=' + 'O'.repeat(300), 'ARTIST=Op']))),
     'O'.repeat(200), 'Op'],
    ['Ogg Vorbis', ogg(cat('\x01vorbis', Buffer.alloc(23)), cat('\x03vorbis', comments(['TITLE=Vorb\u00efs']), '\x01')), 'Vorb\u00efs', ''],
    ['WAV with LIST INFO', riff, 'Caf\u00e9 Wav', 'Us'],
    ['no tags at all', drumWav(100, 0.1, 8000), '', ''],
    ['an ID3 header and nothing else', Buffer.from('ID3\x04\x00\x00\x7f\x7f\x7f\x7f', 'latin1'), '', ''],
  ];
}

// The page reads the title and artist from each kind of tag, and from damaged ones reads what
// there is without failing.
async function tagReadingChecks(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(viewport);
    await page.goto(url);
    if (!await waitFor(page, 'the title', (r) => r.scene === 'BasicMainMenu', 60)) {
      check(false, 'the page runs, to read tags in');
      return;
    }
    for (const [what, bytes, title, artist] of tagCases()) {
      const got = await page.evaluate((b64) => {
        const raw = atob(b64);
        const b = new Uint8Array(raw.length);
        for (let i = 0; i < raw.length; ++i) b[i] = raw.charCodeAt(i);
        return laPickerTags(b.buffer);
      }, bytes.toString('base64'));
      check(got.title === title && got.artist === artist,
            `tags: ${what}: "${got.title.slice(0, 40)}" by "${got.artist}"`);
    }
  } finally {
    await context.close();
  }
}

// A song the program itself refuses is named as the player picked it, not by the page's copy
// of it: a damaged WAV handed on as a picked MP3 would be.
async function pickedRefusalCheck(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const { page, log } = await watchedPage(context);
    if (!await openSongsPanel(page, url)) {
      check(false, 'the Songs panel opens, for a refusal');
      return;
    }
    const from = log.length;
    await page.evaluate(() => {
      Module.FS.mkdirTree('/picked');
      Module.FS.writeFile('/picked/Mine.wav', new Uint8Array(64));
      Module.ccall('la_web_song_picked', null, ['string', 'string'], ['/picked/Mine.wav', 'Mine.mp3']);
    });
    const line = await lineAfter(log, from, /^warning: Songs: |^Songs: /, 20);
    check(line !== null && /Songs: Mine\.mp3 /.test(line) && !/\/picked\//.test(line),
          `a song the program refuses is named as it was picked (${line})`);
    await sleep(300);
    await shot(page, '16-picked-refused.png');
  } finally {
    await context.close();
  }
}

// A 4-minute song through the picker, timed from the files chosen to the song listed: the
// browser's decoding and the WAV (the page's line), then the program's add over frames under
// its progress bar (its line: in all, and its steps' own work). A figure, not a check.
async function timedAddFigure(browser, url) {
  const files = fs.mkdtempSync(path.join(os.tmpdir(), 'lyric-arcade-timed-'));
  const context = await browser.createBrowserContext();
  try {
    const { page, log } = await watchedPage(context);
    const song = taggedSong(files, 'Four Minutes', 120, 240, 'Four Minutes', 'The Testers');
    if (!await openSongsPanel(page, url)) {
      check(false, 'the Songs panel opens, for the timed add');
      return;
    }
    const [chooser] = await Promise.all([
      page.waitForFileChooser({ timeout: 5000 }).catch(() => null),
      tap(page, SONGS_ADD),
    ]);
    if (!chooser) {
      check(false, 'the picker opens for the timed add');
      return;
    }
    const from = log.length;
    await report(page, true);
    const start = Date.now();
    await chooser.accept([song]);
    const added = await lineAfter(log, from, /^Songs: added "Four Minutes"/, 120);
    const total = (Date.now() - start) / 1000;
    // The frames while it was added: the add's steps are in their time.
    const frames = await report(page);
    const decoded = log.slice(from).map((l) => /^Songs: .* decoded in ([\d.]+) s/.exec(l.text)).find(Boolean);
    const add = added && /in ([\d.]+) s, (\d+) frames, ([\d.]+) s of work/.exec(added);
    check(added !== null && add !== null, `the 4-minute ${path.extname(song)} is added (${added})`);
    if (add) {
      console.log(`  figure: a 4-minute ${path.extname(song).slice(1).toUpperCase()} through the picker: ` +
                  `${total.toFixed(1)} s from the pick to its row: the browser's decoding and the WAV ` +
                  `${decoded ? Number(decoded[1]).toFixed(1) : '?'} s, the program's add ${Number(add[1]).toFixed(1)} s ` +
                  `over ${add[2]} frames (${Number(add[3]).toFixed(1)} s of it its own work; goal <= 3 s); ` +
                  (frames ? `CPU time a frame meanwhile median ${frames.frameMs.median.toFixed(2)} ms, ` +
                            `p99 ${frames.frameMs.p99.toFixed(2)} ms, max ${frames.frameMs.max.toFixed(2)} ms` : ''));
    }
    await sleep(300);
    await shot(page, '17-four-minute-song.png');
  } finally {
    await context.close();
    fs.rmSync(files, { recursive: true, force: true });
  }
}

async function main() {
  if (!fs.existsSync(path.join(pageDir, 'index.html'))) {
    console.error(`browser test: no page in ${pageDir}: build it with bash tools/web.sh`);
    process.exit(2);
  }
  fs.mkdirSync(shotDir, { recursive: true });
  const server = await serve.start(pageDir, 0, '127.0.0.1');
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lyric-arcade-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                // The memory figure is read after a full collection.
                '--js-flags=--expose-gc'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
                                           userDataDir: profile, defaultViewport: viewport });
  try {
    const page = await browser.newPage();
    const log = [];
    watch(page, log);

    // 1. The title, drawn, without console errors.
    const loadStart = Date.now();
    await page.goto(url);
    const title = await waitFor(page, 'the title', (r) => r.scene === 'BasicMainMenu', 60);
    check(title !== null, `the title scene runs (${((Date.now() - loadStart) / 1000).toFixed(1)} s ` +
          'from the address to the title; no song is waited for)');
    await sleep(1500);
    check((await shot(page, '1-title.png')) > 40, 'the title is drawn (not a blank canvas)');

    // 2. A tap reaches the hub, the sound starts, and a tap on its card starts the word circle.
    await tap(page, TITLE_PLAY);
    check(await waitFor(page, 'the hub', (r) => r.scene === 'Home', 15), 'a tap on Play opens the hub');
    const sound = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
                                      Module.SDL2.audioContext.state);
    check(sound === 'running', `the sound runs after the first tap (${sound})`);
    await sleep(1000);
    await shot(page, '2-hub.png');
    // A first visit: the game waits for its songs (a random pick plays any of them), with a
    // line on the page, and then starts with them.
    await tap(page, HOME_WORD_CIRCLE_PLAY);
    const waitLine = await songWaitLine(page);
    if (waitLine) await page.screenshot({ path: path.join(shotDir, '2b-waiting-for-songs.png') });
    // As songs come in, the loading bar fills its first part (to be looked at).
    for (let end = Date.now() + 20000; waitLine && Date.now() < end; await sleep(50)) {
      const line = await songWaitLine(page);
      if (!line) break;
      if (line !== waitLine) {
        await page.screenshot({ path: path.join(shotDir, '2c-songs-coming.png') });
        break;
      }
    }
    check(await waitFor(page, 'the word circle', (r) => r.scene === 'WordCircle', 60),
          'a tap on the word circle card starts the word circle');
    check(/Making the music/.test(waitLine) && await page.evaluate(() =>
      Module.FS.readdir('/generated-assets/songs').filter((f) => /\.wav$/.test(f))
        .every((f) => Module.FS.stat('/generated-assets/songs/' + f).size > 44)),
          `the game waited for its songs with a line on the page ("${waitLine}") and has them all`);
    await sleep(1500);
    check((await shot(page, '3-word-circle.png')) > 40, 'the word circle is drawn');
    check(errorsIn(log).length === 0, `no console errors so far (${errorsIn(log).join(' | ')})`);

    // 3. A played game: the bot plays the word circle until its first game over.
    await page.goto(url + '?scene=WordCircle&autoplay&seed=7');
    await waitFor(page, 'the word circle', (r) => r.scene === 'WordCircle' && r.frames > 30, 60);
    await report(page, true);
    const frameStart = Date.now();
    const frameCount = (await report(page)).frames;
    await sleep(10000);
    const figures = await report(page);
    const fps = (figures.frames - frameCount) / ((Date.now() - frameStart) / 1000);
    const over = await waitFor(page, 'a game over', (r) => r.gamesOver >= 1 && r.highScore > 0, 240);
    check(over !== null, `the bot finishes a game with a high score (${over && over.highScore})`);
    await page.evaluate(() => Module.laStorageSettled());
    await shot(page, '4-game-over.png');

    // 4. After a reload the high score is still there.
    await page.goto(url);
    const again = await waitFor(page, 'the title', (r) => r.scene === 'BasicMainMenu', 60);
    check(again && over && again.highScore === over.highScore,
          `the high score survives a reload (${again && again.highScore})`);
    await sleep(1000);
    await shot(page, '5-title-after-reload.png');

    // 5. A copy to the browser's storage that fails logs one line and loses nothing.
    const before = errorsIn(log).length;
    await page.evaluate(() => {
      // The storage refuses every transaction, as a full one does.
      window.laRealTransaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = () => {
        throw new DOMException('the storage is full', 'QuotaExceededError');
      };
      // Any write to the data folder asks for a copy; a report is the simplest one to make.
      Module.ccall('la_web_report', 'number', ['string', 'number'], ['/data/probe.json', 0]);
    });
    await sleep(500);
    await page.evaluate(() => Module.laStorageSettled());
    const failed = errorsIn(log).slice(before);
    check(failed.length === 1 && /Storage: /.test(failed[0]),
          `a failed copy logs one line (${failed.join(' | ')})`);
    await page.evaluate(() => { IDBDatabase.prototype.transaction = window.laRealTransaction; });
    await page.goto(url);
    const kept = await waitFor(page, 'the title', (r) => r.scene === 'BasicMainMenu', 60);
    check(kept && over && kept.highScore === over.highScore,
          `a failed copy loses nothing saved before (${kept && kept.highScore})`);
    check(errorsIn(log).length === 1, 'no other console errors');

    // 6. Two tabs on one storage: a tab opened before the other played a game saves after
    // it, and the stored best is the best of both (a storage of its own, starting empty).
    const context = await browser.createBrowserContext();
    const stale = await context.newPage();
    watch(stale, log);
    await stale.goto(url);
    const first = await waitFor(stale, 'the title in a first tab', (r) => r.scene === 'BasicMainMenu', 60);
    check(first && first.highScore === 0, `a first tab starts with no best (${first && first.highScore})`);
    const player = await context.newPage();
    watch(player, log);
    await player.goto(url + '?scene=WordCircle&autoplay&seed=7');
    const played = await waitFor(player, 'a game over in a second tab',
                                 (r) => r.gamesOver >= 1 && r.highScore > 0, 240);
    await player.evaluate(() => Module.laStorageSettled());
    await player.close();
    // The first tab still shows no best; starting a game saves it.
    await stale.bringToFront();
    await tap(stale, TITLE_PLAY);
    await waitFor(stale, 'the hub in the first tab', (r) => r.scene === 'Home', 15);
    await tap(stale, HOME_WORD_CIRCLE_PLAY);
    await waitFor(stale, 'the word circle in the first tab', (r) => r.scene === 'WordCircle', 15);
    await stale.evaluate(() => Module.laStorageSettled());
    const merged = await report(stale);
    check(played && merged && merged.highScore === played.highScore,
          `the first tab's save takes the second tab's best (${merged && merged.highScore} of ` +
          `${played && played.highScore})`);
    const third = await context.newPage();
    watch(third, log);
    await third.goto(url);
    const read = await waitFor(third, 'the title in a third tab', (r) => r.scene === 'BasicMainMenu', 60);
    check(read && played && read.highScore === played.highScore,
          `a tab opened last reads the best of both (${read && read.highScore})`);
    await context.close();
    check(errorsIn(log).length === 1, 'no console errors in the tabs');

    // 7. A hidden page (another tab in front) pauses the game, as the pause button does, and its
    // sound stops; back in front, the pause panel waits for the player and the sound runs.
    await page.goto(url + '?scene=WordCircle&seed=7');
    await waitFor(page, 'the word circle', (r) => r.scene === 'WordCircle' && r.frames > 30, 60);
    await tap(page, [0.5, 0.9]);
    await sleep(1000);
    const audio = () => page.evaluate(() => {
      const c = Module.SDL2 && Module.SDL2.audioContext;
      return c ? { state: c.state, time: c.currentTime } : null;
    });
    const playing = await report(page);
    check(playing && playing.paused === 0, 'the word circle runs before the page is hidden');
    const front = await browser.newPage();
    await front.bringToFront();
    await sleep(500);
    const visibility = await page.evaluate(() => document.visibilityState);
    const hidden1 = await report(page);
    const sound1 = await audio();
    await sleep(3000);
    const hidden2 = await report(page);
    const sound2 = await audio();
    check(visibility === 'hidden' && hidden1.paused === 1,
          `a hidden page pauses the game (${visibility}, paused ${hidden1.paused})`);
    check(sound1 && sound1.state === 'suspended' && sound2.time === sound1.time,
          `a hidden page is silent (${sound1 && sound1.state}, ${sound1 && sound1.time} s then ` +
          `${sound2 && sound2.time} s of audio)`);
    check(hidden2.score === hidden1.score && hidden2.gamesOver === hidden1.gamesOver,
          'nothing of the game moves while hidden');
    await page.bringToFront();
    await front.close();
    await sleep(1000);
    const back = await report(page);
    const soundBack = await audio();
    check(back.paused === 1 && soundBack && soundBack.state === 'running',
          `back in front the pause panel waits and the sound runs (${soundBack && soundBack.state})`);
    await shot(page, '6-paused-after-hidden.png');

    // 7b. A lost graphics context (forced with the browser's own extension) comes back without
    // a reload: the game goes on, is drawn again and says so in one line.
    await page.goto(url + '?scene=WordCircle&autoplay&seed=7');
    await waitFor(page, 'the word circle', (r) => r.scene === 'WordCircle' && r.frames > 30, 60);
    const lossLines = log.length;
    await page.evaluate(() => {
      window.laLoseContext = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
      window.laLoseContext.loseContext();
    });
    await sleep(1000);
    const whileLost = await report(page);
    await page.evaluate(() => window.laLoseContext.restoreContext());
    await sleep(2000);
    const restored = await report(page);
    const backLines = log.slice(lossLines).filter((l) => /graphics context was lost/.test(l.text));
    check(whileLost && restored && restored.frames > whileLost.frames + 30 &&
          restored.scene === 'WordCircle' && backLines.length === 1,
          `a lost graphics context comes back and the game goes on (${backLines.length} line: ` +
          `${backLines.map((l) => l.text).join(' | ')})`);
    check((await shot(page, '6b-after-context-loss.png')) > 40, 'the game is drawn again');
    check(errorsIn(log).length === 1, `no console errors with the lost context (${errorsIn(log).slice(1)})`);

    // 8. The same bot and seed at 30 and 120 frames a second play the game they play at the
    // display's 60: score and length within 5 % (a point or a second at least).
    const games = {};
    for (const hz of [60, 30, 120]) games[hz] = await botGame(browser, url, hz);
    const g60 = games[60];
    for (const hz of [30, 120]) {
      const g = games[hz];
      const line = g && g60 ? `score ${g.score} (${g60.score}), ${g.seconds.toFixed(1)} s ` +
        `(${g60.seconds.toFixed(1)} s), ${g.fps.toFixed(0)} frames a second` : 'no game over';
      check(g && g60 && Math.abs(g.score - g60.score) <= Math.max(1, 0.05 * g60.score) &&
            Math.abs(g.seconds - g60.seconds) <= Math.max(1, 0.05 * g60.seconds),
            `at ${hz} frames a second the bot plays the game it plays at 60: ${line}`);
    }

    // 9. A second visit: the page's files from its service worker and the songs kept by the first
    // visit, so the title comes quickly and no song is made again.
    await page.evaluate(() => navigator.serviceWorker.ready);
    const songLines = log.length;
    const secondStart = Date.now();
    await page.goto(url);
    const second = await waitFor(page, 'the title', (r) => r.scene === 'BasicMainMenu', 60);
    const secondSeconds = (Date.now() - secondStart) / 1000;
    const madeAgain = log.slice(songLines).some((l) => / made in the page/.test(l.text));
    check(second && secondSeconds <= 1.5 && !madeAgain,
          `a second visit reaches the title in ${secondSeconds.toFixed(2)} s (goal 1.5 s), ` +
          `${madeAgain ? 'songs made again' : 'songs read from the cache'}`);
    // Memory at the title, in a tab of its own: the pages this tab showed before may linger
    // in its process (the back-forward cache) and would count.
    const alone = await browser.newPage();
    await alone.goto(url);
    await waitFor(alone, 'the title in a tab of its own', (r) => r.scene === 'BasicMainMenu', 60);
    await sleep(3000);
    const memory = await memoryOf(alone);
    await alone.close();
    await page.bringToFront();

    // 10. Offline: the page reloads and plays from its service worker's files alone.
    await page.setOfflineMode(true);
    await page.goto(url);
    const offline = await waitFor(page, 'the title offline', (r) => r.scene === 'BasicMainMenu', 60);
    check(offline !== null, 'the page reloads offline');
    await page.setOfflineMode(false);

    // 11. Installable: the manifest, its icons and the worker pass Chromium's own check.
    const cdp = await page.createCDPSession();
    const installability = await cdp.send('Page.getInstallabilityErrors');
    const installErrors = installability.installabilityErrors.map((e) => e.errorId);
    check(installErrors.length === 0, `Chromium's installability check: ${installErrors.join(', ') ||
          'no errors'}`);

    // 12. Other screen shapes: on its side a phone asks to be turned upright; a tall phone's
    // bands are the game's background colour, not black.
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 1, isMobile: true,
                             hasTouch: true });
    await sleep(800);
    const turn = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    check(turn === 'flex', `on its side the page asks for the phone upright (${turn})`);
    await page.screenshot({ path: path.join(shotDir, '7-landscape.png') });
    await page.setViewport({ width: 360, height: 900, deviceScaleFactor: 1, isMobile: true,
                             hasTouch: true });
    await sleep(800);
    const band = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    check(band === 'rgb(22, 18, 56)', `the bands of a tall screen are the game's colour (${band})`);
    await page.screenshot({ path: path.join(shotDir, '8-tall.png') });

    // 12b. A phone of pixel ratio 3: the canvas's drawing buffer is its CSS size times the
    // ratio capped by the graphics level in use, and a tap and a click land where they are
    // aimed (Play on the title, the word circle's card in the hub).
    await page.setViewport({ ...viewport, deviceScaleFactor: 3 });
    await page.goto(url);
    const dense = await waitFor(page, 'the title at ratio 3', (r) => r.scene === 'BasicMainMenu' &&
                                r.frames > 60, 60);
    const canvas = await page.evaluate(() => ({ width: Module.canvas.width,
      height: Module.canvas.height, cssWidth: Module.canvas.getBoundingClientRect().width,
      cssHeight: Module.canvas.getBoundingClientRect().height }));
    const level = dense && dense.graphics.level;
    const cap = { Low: 1, Medium: 1.5, High: 3 }[level];
    check(cap && Math.abs(canvas.width - Math.round(canvas.cssWidth * cap)) <= 1 &&
          Math.abs(canvas.height - Math.round(canvas.cssHeight * cap)) <= 1,
          `at ratio 3 the canvas draws ${canvas.width} x ${canvas.height} pixels for ` +
          `${canvas.cssWidth.toFixed(0)} x ${canvas.cssHeight.toFixed(0)} CSS pixels (${level})`);
    await tap(page, TITLE_PLAY);
    check(await waitFor(page, 'the hub at ratio 3', (r) => r.scene === 'Home', 15),
          'at ratio 3 a tap on Play opens the hub');
    await sleep(1000);
    const box = await (await page.$('#canvas')).boundingBox();
    await page.mouse.click(box.x + box.width * HOME_WORD_CIRCLE_PLAY[0],
                           box.y + box.height * HOME_WORD_CIRCLE_PLAY[1]);
    check(await waitFor(page, 'the word circle at ratio 3', (r) => r.scene === 'WordCircle', 30),
          'at ratio 3 a click on the word circle card starts it');
    await sleep(3000);
    const denseStart = await report(page);
    await sleep(5000);
    const denseEnd = await report(page);
    const denseFps = (denseEnd.frames - denseStart.frames) / (denseEnd.seconds - denseStart.seconds);
    const denseCanvas = await page.evaluate(() => `${Module.canvas.width} x ${Module.canvas.height}`);
    await shot(page, '8b-word-circle-ratio-3.png');
    await page.setViewport(viewport);

    // 13. No IndexedDB: the game plays on and says that scores will not be kept.
    const bare = await browser.createBrowserContext();
    try {
      const p = await bare.newPage();
      await p.setViewport(viewport);
      const bareLog = [];
      watch(p, bareLog);
      await p.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
      });
      await p.goto(url);
      const t = await waitFor(p, 'the title without IndexedDB', (r) => r.scene === 'BasicMainMenu', 60);
      const note = await p.evaluate(() => {
        const n = document.getElementById('note');
        return getComputedStyle(n).display === 'block' ? n.textContent : '';
      });
      check(t !== null && /scores will not be kept/.test(note),
            `without IndexedDB the game plays on with a note (${note})`);
      await p.screenshot({ path: path.join(shotDir, '9-no-indexeddb.png') });
    } finally {
      await bare.close();
    }

    // 14. The player's own songs, through the page's file picker: their tags, a refusal of
    // the program's by the picked file's name, and a 4-minute song's add, timed.
    await songPickerChecks(browser, url);
    await tagReadingChecks(browser, url);
    await pickedRefusalCheck(browser, url);
    await timedAddFigure(browser, url);

    // 15. A first visit on an emulated "Fast 3G" link (DevTools' figures), in a fresh profile: a
    // figure against the goal of 8 s, not a check (the download alone takes about 8 s there).
    const slow = await browser.createBrowserContext();
    try {
      const p = await slow.newPage();
      await p.setViewport(viewport);
      const net = await p.createCDPSession();
      await net.send('Network.enable');
      await net.send('Network.emulateNetworkConditions', {
        offline: false, latency: 562.5, downloadThroughput: 180 * 1024,
        uploadThroughput: 84 * 1024,
      });
      const t0 = Date.now();
      await p.goto(url);
      const t = await waitFor(p, 'the title on Fast 3G', (r) => r.scene === 'BasicMainMenu', 90);
      const firstSeconds = (Date.now() - t0) / 1000;
      check(t !== null, 'a first visit on Fast 3G reaches the title');
      console.log(`  figure: a first visit on Fast 3G reaches the title in ` +
                  `${firstSeconds.toFixed(1)} s (goal 8 s)`);
    } finally {
      await slow.close();
    }

    console.log(`figures: memory at the title (a second visit) ${memory.total.toFixed(0)} MB: ` +
                `${memory.wasm.toFixed(0)} MB of WebAssembly memory, ${memory.heap.toFixed(1)} MB ` +
                `of script heap, ${memory.buffers.toFixed(1)} MB of buffers (goal 100 MB)`);
    console.log(`figures: word circle at pixel ratio 3 (${denseCanvas} canvas at the end, ` +
                `${denseEnd.graphics.level}; ${denseEnd.graphics.changes} steps of Auto): ` +
                `${denseFps.toFixed(1)} frames a second (goal 50)`);
    console.log(`figures: word circle in headless Chromium (SwiftShader, ${viewport.width} x ` +
                `${viewport.height} CSS pixels at ${viewport.deviceScaleFactor} device pixels ` +
                `each): ${fps.toFixed(1)} frames a second; CPU time a ` +
                `frame median ${figures.frameMs.median.toFixed(2)} ms, p99 ` +
                `${figures.frameMs.p99.toFixed(2)} ms, max ${figures.frameMs.max.toFixed(2)} ms`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${passes} passed, ${failures} failed`);
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error(`browser test: ${e.stack || e}`);
  process.exit(1);
});
