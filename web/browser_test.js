// Plays the browser build in Debian's headless Chromium, as a player on a phone would:
//   node web/browser_test.js [PAGE_DIR] [SHOT_DIR]     (tools/web.sh --test runs it)
// The page loads without console errors, the title is drawn, taps reach the hub and start the
// word circle, a played game's high score survives a reload, a failed copy to the browser's
// storage logs one line and loses nothing, and two tabs on one storage keep the best of both,
// a lost graphics context comes back, and a phone of pixel ratio 3 gets a capped canvas whose
// taps land where they are aimed. Screenshots go to SHOT_DIR; the figures (first visit on a
// slow link, memory at the title, frames a second) are printed at the end.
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
const harmless = [/GPU stall due to ReadPixels/, /ScriptProcessorNode is deprecated/,
                  /AudioContext was not allowed to start/];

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

    // 14. A first visit on an emulated "Fast 3G" link (DevTools' figures), in a fresh profile: a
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
