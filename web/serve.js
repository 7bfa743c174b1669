// Serves build/web/ over HTTP, compressed where the browser takes it (brotli, else gzip).
//   node web/serve.js DIR [PORT] [HOST]
// Only the files of DIR are served (links are followed only while they stay inside it), and
// only to GET and HEAD. Files are streamed from the disk; the compressed copies of a file are
// made once and kept in a cache of bounded size, so many readers of a large file cost little
// memory. Brotli at its best takes seconds for the program: it is made in the background, and
// until it is there the gzip copy (made in a blink) goes out.
// Each answer carries an ETag and Last-Modified, and a browser that has the file gets a 304.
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

// The compressed copies kept in memory: at most this much in all, of files up to half of it.
// The page's files are a few MB.
const CACHE_BYTES = 64 << 20;
// "gzip:" or "br:" and the real path -> { tag, body } or { tag, pending: [callbacks] }
const gzipped = new Map();
const BROTLI_BYTES = 8 << 20;
const compressors = {
  gzip: (bytes, done) => zlib.gzip(bytes, { level: 9 }, done),
  br: (bytes, done) => zlib.brotliCompress(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
              [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }, done),
};
let cachedBytes = 0;

function forget(file) {
  const hit = gzipped.get(file);
  if (hit && hit.body) cachedBytes -= hit.body.length;
  gzipped.delete(file);
}

// The brotli copy of `file` at `tag` if it is made; otherwise starts making it and returns null.
function readyBrotli(file, tag) {
  const hit = gzipped.get('br:' + file);
  if (hit && hit.tag === tag) return hit.body || null;
  compressedOf('br', file, tag, () => {});
  return null;
}

// Calls `done(err, body)` with the `encoding` copy of `file` as it is at `tag`, made once
// however many ask for it at the same time; the oldest copies go first when the cache is full.
function compressedOf(encoding, realFile, tag, done) {
  const file = encoding + ':' + realFile;
  const hit = gzipped.get(file);
  if (hit && hit.tag === tag) {
    if (hit.pending) {
      hit.pending.push(done);
    } else {
      gzipped.delete(file); // the Map keeps insertion order: the most recent use goes last
      gzipped.set(file, hit);
      done(null, hit.body);
    }
    return;
  }
  forget(file);
  const entry = { tag, pending: [done] };
  gzipped.set(file, entry);
  fs.readFile(realFile, (readErr, bytes) => {
    const finish = (err, body) => {
      const waiting = entry.pending;
      if (gzipped.get(file) !== entry) {
        waiting.forEach((cb) => cb(err, body));
        return;
      }
      if (err) {
        gzipped.delete(file);
      } else {
        delete entry.pending;
        entry.body = body;
        cachedBytes += body.length;
        for (const [key] of gzipped) {
          if (cachedBytes <= CACHE_BYTES) break;
          if (key !== file) forget(key);
        }
      }
      waiting.forEach((cb) => cb(err, body));
    };
    if (readErr) finish(readErr);
    else compressors[encoding](bytes, finish);
  });
}

function inside(root, file) {
  return file === root || file.startsWith(root + path.sep);
}

function handler(root) {
  // The folder's own real path: links are judged by where they really lead.
  const realRoot = fs.realpathSync(root);
  return (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' }).end('GET or HEAD\n');
      return;
    }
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
    const file = path.join(realRoot, path.normalize(rel));
    if (!inside(realRoot, file)) {
      res.writeHead(403).end();
      return;
    }
    const notFound = () => res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    fs.realpath(file, (linkErr, real) => {
      if (linkErr || !inside(realRoot, real)) {
        notFound();
        return;
      }
      fs.stat(real, (err, stat) => {
        if (err || !stat.isFile()) {
          notFound();
          return;
        }
        send(req, res, real, stat);
      });
    });
  };
}

function tagOf(stat) {
  return `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
}

function send(req, res, file, stat) {
  const tag = tagOf(stat);
  const accepted = req.headers['accept-encoding'] || '';
  // A file too big for the cache goes as it is: compressing it for each reader would cost a
  // compressor's memory per reader.
  const small = stat.size > 0 && stat.size <= CACHE_BYTES / 2;
  // Brotli's best takes a great deal of memory on a large file: the page's are a few MB.
  const brotli = stat.size > 0 && stat.size <= BROTLI_BYTES && /\bbr\b/.test(accepted)
    ? readyBrotli(file, tag) : null;
  const encoding = brotli ? 'br' : small && /\bgzip\b/.test(accepted) ? 'gzip' : '';
  const etag = encoding ? tag.slice(0, -1) + (encoding === 'br' ? '-br"' : '-gz"') : tag;
  const headers = {
    'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    ETag: etag,
    'Last-Modified': stat.mtime.toUTCString(),
    Vary: 'Accept-Encoding',
  };
  // The browser's copy is the file as it is now: nothing to send.
  const match = req.headers['if-none-match'];
  const since = Date.parse(req.headers['if-modified-since'] || '');
  const fresh = match !== undefined
    ? match.split(',').some((t) => t.trim() === etag || t.trim() === 'W/' + etag || t.trim() === '*')
    : !Number.isNaN(since) && Math.floor(stat.mtimeMs / 1000) * 1000 <= since;
  if (fresh) {
    res.writeHead(304, headers).end();
    return;
  }
  const fail = () => {
    if (!res.headersSent) res.writeHead(500).end();
    else res.destroy();
  };
  if (encoding) {
    compressedOf(encoding, file, tag, (err, body) => {
      if (err) {
        fail();
        return;
      }
      headers['Content-Encoding'] = encoding;
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
    return;
  }
  headers['Content-Length'] = stat.size;
  if (req.method === 'HEAD' || stat.size === 0) {
    res.writeHead(200, headers).end();
    return;
  }
  // Small chunks: a thousand readers of one large file hold a chunk or two each.
  const stream = fs.createReadStream(file, { start: 0, end: stat.size - 1, highWaterMark: 16 << 10 });
  stream.once('error', fail);
  stream.once('open', () => res.writeHead(200, headers));
  // A reader that goes away stops the read.
  res.once('close', () => stream.destroy());
  stream.pipe(res);
}

// The brotli copies of the folder's own files are begun at once, so that a first visitor
// gets them too.
function warm(dir) {
  fs.readdir(dir, { withFileTypes: true }, (err, entries) => {
    if (err) return;
    entries.filter((e) => e.isFile()).forEach((e) => {
      const file = path.join(fs.realpathSync(dir), e.name);
      fs.stat(file, (statErr, stat) => {
        if (statErr || stat.size === 0 || stat.size > BROTLI_BYTES) return;
        readyBrotli(file, tagOf(stat));
      });
    });
  });
}

// Resolves with the listening server once it is bound; port 0 picks a free one.
function start(dir, port, host) {
  const server = http.createServer(handler(path.resolve(dir)));
  warm(path.resolve(dir));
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
