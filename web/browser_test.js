// Plays the browser build in Debian's headless Chromium, as a player on a phone would:
//   node web/browser_test.js [PAGE_DIR] [SHOT_DIR]     (tools/web.sh --test runs it)
// The page loads without console errors, the title is drawn, taps reach the hub and start the
// word circle, a played game's high score survives a reload, and a failed copy to the
// browser's storage logs one line and loses nothing. Screenshots go to SHOT_DIR; the frame
// figures are printed at the end.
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
                '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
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
          'from the address to the title, songs made in the page included)');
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
    await tap(page, HOME_WORD_CIRCLE_PLAY);
    check(await waitFor(page, 'the word circle', (r) => r.scene === 'WordCircle', 15),
          'a tap on the word circle card starts the word circle');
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
      Module.laRealSyncfs = Module.FS.syncfs;
      Module.FS.syncfs = (populate, done) => done(new Error('the storage is full'));
      // Any write to the data folder asks for a copy; a report is the simplest one to make.
      Module.ccall('la_web_report', 'number', ['string', 'number'], ['/data/probe.json', 0]);
    });
    await sleep(500);
    await page.evaluate(() => Module.laStorageSettled());
    const failed = errorsIn(log).slice(before);
    check(failed.length === 1 && /Storage: /.test(failed[0]),
          `a failed copy logs one line (${failed.join(' | ')})`);
    await page.evaluate(() => { Module.FS.syncfs = Module.laRealSyncfs; });
    await page.goto(url);
    const kept = await waitFor(page, 'the title', (r) => r.scene === 'BasicMainMenu', 60);
    check(kept && over && kept.highScore === over.highScore,
          `a failed copy loses nothing saved before (${kept && kept.highScore})`);
    check(errorsIn(log).length === 1, 'no other console errors');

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
