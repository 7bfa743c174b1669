// Serves build/web/ over HTTP, gzipped where the browser takes it.
//   node web/serve.js DIR [PORT] [HOST]
// Only the files of DIR are served; nothing else of the machine is reachable through it.
// The browser test starts it on a free port of 127.0.0.1 through `start`.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
const gzipped = new Map(); // path -> { mtimeMs, body }

function gzipOf(file, stat) {
  const hit = gzipped.get(file);
  if (hit && hit.mtimeMs === stat.mtimeMs) return hit.body;
  const body = zlib.gzipSync(fs.readFileSync(file), { level: 9 });
  gzipped.set(file, { mtimeMs: stat.mtimeMs, body });
  return body;
}

function handler(root) {
  return (req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    // A NUL byte would make the file calls throw instead of answering.
    if (rel.includes('\0')) {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, stat) => {
      if (err || !stat.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      };
      const accepts = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      let body;
      try {
        body = accepts ? gzipOf(file, stat) : fs.readFileSync(file);
      } catch {
        res.writeHead(500).end();
        return;
      }
      if (accepts) headers['Content-Encoding'] = 'gzip';
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  };
}

// Resolves with the listening server once it is bound; port 0 picks a free one.
function start(dir, port, host) {
  const server = http.createServer(handler(path.resolve(dir)));
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { start };

if (require.main === module) {
  const dir = process.argv[2] || 'build/web';
  const host = process.argv[4] || '127.0.0.1';
  start(dir, Number(process.argv[3] || 8080), host).then(
    (server) => {
      const { port } = server.address();
      const reach = host === '0.0.0.0' ? ' (every address of this machine: a phone on the ' +
        'same network opens http://THIS-MACHINE:' + port + '/)' : '';
      console.log(`serving ${path.resolve(dir)} on http://${host}:${port}/${reach}; Ctrl-C stops`);
    },
    (err) => {
      console.error(`serve: ${err.message}`);
      process.exit(1);
    });
}
