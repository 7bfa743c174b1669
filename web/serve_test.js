// The page's server hands out the files of its folder and nothing else of the machine, to GET
// and HEAD only, streams them, answers a browser that has a file with a 304, and stays small
// while many readers fetch a large file:
//   node web/serve_test.js     (tools/web.sh --test runs it before the browser test)
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const serve = require('./serve.js');

// The served folder, with a neighbour whose name starts the same and a file beside it.
const top = fs.mkdtempSync(path.join(os.tmpdir(), 'lyric-arcade-serve-'));
const root = path.join(top, 'web');
fs.mkdirSync(path.join(root, 'sub'), { recursive: true });
fs.mkdirSync(path.join(top, 'web-secret'));
fs.writeFileSync(path.join(root, 'index.html'), 'the page');
fs.writeFileSync(path.join(root, 'sub', 'a.js'), 'a script');
fs.writeFileSync(path.join(top, 'secret.txt'), 'secret');
fs.writeFileSync(path.join(top, 'web-secret', 'secret.txt'), 'secret');
// Links: one that stays inside is followed, ones that lead out are not.
fs.symlinkSync(path.join(root, 'sub', 'a.js'), path.join(root, 'inside.js'));
fs.symlinkSync(path.join(top, 'secret.txt'), path.join(root, 'outside.txt'));
fs.symlinkSync('../web-secret', path.join(root, 'outside-dir'));

// Paths sent as they are, without the client's own tidying.
const cases = [
  ['/', 200, 'the page'],
  ['/index.html', 200, 'the page'],
  ['/sub/a.js', 200, 'a script'],
  ['/sub/../index.html', 200, 'the page'],
  ['/../secret.txt', 404],
  ['/../../../../etc/passwd', 404],
  ['/..%2fsecret.txt', 404],
  ['/%2e%2e/secret.txt', 404],
  ['/%2e%2e%2fweb-secret%2fsecret.txt', 404],
  ['/../web-secret/secret.txt', 404],
  ['//etc/passwd', 404],
  ['/%2fetc%2fpasswd', 404],
  ['/..%5csecret.txt', 404],
  ['/sub', 404],
  ['/index.html%00.js', 400],
  ['/%E0%A4%A', 400],
  ['/inside.js', 200, 'a script'],
  ['/outside.txt', 404],
  ['/outside-dir/secret.txt', 404],
];

function get(port, urlPath, gzip, method = 'GET', extra = {}) {
  return new Promise((resolve, reject) => {
    const headers = Object.assign(gzip ? { 'Accept-Encoding': 'gzip' } : {}, extra);
    const req = http.request({ host: '127.0.0.1', port, path: urlPath, headers, method }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers,
                                    body: Buffer.concat(parts) }));
    });
    req.on('error', reject);
    req.end();
  });
}

function report(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  return ok ? 0 : 1;
}

async function methodsAndRevalidation(port) {
  let failures = 0;
  for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS']) {
    const res = await get(port, '/index.html', false, method);
    failures += report(res.status === 405 && res.headers.allow === 'GET, HEAD',
                       `${method} -> ${res.status} (want 405, Allow: GET, HEAD)`);
  }
  const head = await get(port, '/index.html', false, 'HEAD');
  failures += report(head.status === 200 && head.body.length === 0 &&
                     head.headers['content-length'] === '8', 'HEAD: the length, no body');
  // A second visit revalidates: nothing is sent again until the file changes.
  for (const gzip of [false, true]) {
    const first = await get(port, '/sub/a.js', gzip);
    const etag = first.headers.etag;
    const modified = first.headers['last-modified'];
    const byTag = await get(port, '/sub/a.js', gzip, 'GET', { 'If-None-Match': etag });
    const byDate = await get(port, '/sub/a.js', gzip, 'GET', { 'If-Modified-Since': modified });
    failures += report(etag && modified && byTag.status === 304 && byTag.body.length === 0 &&
                       byDate.status === 304, `${gzip ? 'gzip' : 'plain'}: 304 by ETag and by date`);
  }
  const plain = (await get(port, '/sub/a.js', false)).headers.etag;
  const packed = (await get(port, '/sub/a.js', true)).headers.etag;
  failures += report(plain !== packed, 'the gzip copy has an ETag of its own');
  const old = (await get(port, '/sub/a.js', true)).headers;
  const file = path.join(root, 'sub', 'a.js');
  fs.writeFileSync(file, 'a changed script');
  const later = new Date(Date.now() + 5000);
  fs.utimesSync(file, later, later);
  const changed = await get(port, '/sub/a.js', true, 'GET', { 'If-None-Match': old.etag });
  failures += report(changed.status === 200 &&
                     zlib.gunzipSync(changed.body).toString() === 'a changed script',
                     'a changed file is sent again, its gzip copy made anew');
  return failures;
}

// The server on its own, fetched at once by 200 readers of a 20 MB file (half of them taking
// gzip): it streams, compresses the file once, and its peak memory stays under 200 MB.
async function flood() {
  const big = path.join(root, 'big.data');
  const line = Buffer.alloc(64);
  const out = fs.openSync(big, 'w');
  let seed = 1;
  for (let n = 0; n < (20 << 20) / 64; ++n) {
    for (let i = 0; i < 63; ++i) {
      seed = (seed * 1103515245 + 12345) >>> 0;
      line[i] = 97 + ((seed >>> 16) % 16);
    }
    line[63] = 10;
    fs.writeSync(out, line);
  }
  fs.closeSync(out);
  const size = fs.statSync(big).size;
  const child = spawn(process.execPath, [path.join(__dirname, 'serve.js'), root, '0', '127.0.0.1'],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const port = await new Promise((resolve, reject) => {
      child.stdout.on('data', (d) => {
        const m = /127\.0\.0\.1:(\d+)/.exec(String(d));
        if (m) resolve(Number(m[1]));
      });
      child.once('exit', () => reject(new Error('the server ended')));
    });
    const fetch = (gzip) => new Promise((resolve, reject) => {
      const headers = gzip ? { 'Accept-Encoding': 'gzip' } : {};
      const req = http.request({ host: '127.0.0.1', port, path: '/big.data', headers,
                                 agent: false }, (res) => {
        let bytes = 0;
        const body = gzip ? res.pipe(zlib.createGunzip()) : res;
        body.on('data', (d) => { bytes += d.length; });
        body.on('end', () => resolve(bytes));
        body.on('error', reject);
      });
      req.on('error', reject);
      req.end();
    });
    const sizes = await Promise.all(Array.from({ length: 200 }, (_, i) => fetch(i % 2 === 1)));
    const status = fs.readFileSync(`/proc/${child.pid}/status`, 'utf8');
    const peakMb = Number(/VmHWM:\s+(\d+)/.exec(status)[1]) / 1024;
    let failures = report(sizes.every((n) => n === size), `200 readers of ${size} bytes each got it all`);
    failures += report(peakMb < 200, `the server's peak memory: ${peakMb.toFixed(0)} MB (under 200)`);
    return failures;
  } finally {
    child.kill();
  }
}

// A browser that takes brotli gets gzip at once while the brotli copy is made (for a file that
// came after the server started, whose copy was not begun at the start), then brotli, each
// with an ETag of its own and the same bytes once unpacked; the files there at the start are
// brotli from the first visit.
async function brotli(port) {
  const ask = { 'Accept-Encoding': 'gzip, deflate, br' };
  const atStart = await get(port, '/index.html', false, 'GET', ask);
  fs.writeFileSync(path.join(root, 'late.html'), 'the page');
  const first = await get(port, '/late.html', false, 'GET', ask);
  let later = first;
  for (let i = 0; i < 50 && later.headers['content-encoding'] !== 'br'; ++i) {
    await new Promise((resolve) => setTimeout(resolve, 20));
    later = await get(port, '/late.html', false, 'GET', ask);
  }
  if (atStart.headers['content-encoding'] !== 'br') return report(false, 'brotli from the start');
  const unpacked = (r) => (r.headers['content-encoding'] === 'br' ? zlib.brotliDecompressSync(r.body)
    : zlib.gunzipSync(r.body)).toString();
  return report(first.headers['content-encoding'] === 'gzip' &&
                later.headers['content-encoding'] === 'br' && unpacked(first) === 'the page' &&
                unpacked(later) === 'the page' && first.headers.etag !== later.headers.etag,
                `brotli once made, gzip until then (${first.headers['content-encoding']}, then ` +
                `${later.headers['content-encoding']})`);
}

async function main() {
  const server = await serve.start(root, 0, '127.0.0.1');
  const { port } = server.address();
  let failures = 0;
  try {
    for (const [urlPath, status, body] of cases) {
      const res = await get(port, urlPath, false);
      const ok = res.status === status && (body === undefined || res.body.toString() === body) &&
                 !res.body.toString().includes('secret');
      if (!ok) ++failures;
      console.log(`${ok ? 'ok' : 'FAILED'}: ${urlPath} -> ${res.status} (want ${status})`);
    }
    // Compressed for a browser that takes it, the same bytes once unpacked.
    const res = await get(port, '/sub/a.js', true);
    const ok = res.headers['content-encoding'] === 'gzip' &&
               zlib.gunzipSync(res.body).toString() === 'a script' &&
               /javascript/.test(res.headers['content-type']);
    if (!ok) ++failures;
    console.log(`${ok ? 'ok' : 'FAILED'}: gzip when asked, with the script's type`);
    failures += await brotli(port);
    failures += await methodsAndRevalidation(port);
    failures += await flood();
  } finally {
    server.close();
    fs.rmSync(top, { recursive: true, force: true });
  }
  console.log(failures ? `serve: ${failures} failed` : 'serve: all passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error(`serve test: ${e.stack || e}`);
  process.exit(1);
});
