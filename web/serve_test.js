// The page's server hands out the files of its folder and nothing else of the machine:
//   node web/serve_test.js     (tools/web.sh --test runs it before the browser test)
'use strict';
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
];

function get(port, urlPath, gzip) {
  return new Promise((resolve, reject) => {
    const headers = gzip ? { 'Accept-Encoding': 'gzip' } : {};
    const req = http.request({ host: '127.0.0.1', port, path: urlPath, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers,
                                    body: Buffer.concat(parts) }));
    });
    req.on('error', reject);
    req.end();
  });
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
