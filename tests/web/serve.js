// Serves a folder on 127.0.0.1, as a web host would: each file with its
// type, and what compresses (text, the program, the bitmap) compressed
// with Brotli or gzip, as the browser asks:
//   node serve.js DIR [PORT]      (PORT 0, the default, picks a free one)
// Also used by the tests: require('./serve').serve(dir) resolves to the
// running server.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

// Each file's type, and whether it is worth compressing: what a page loads
// (a PNG, an archive or a package is compressed already, and the release's
// small text files are downloads, saved as they come).
const types = {
  '.html': ['text/html; charset=utf-8', true],
  '.js': ['text/javascript; charset=utf-8', true],
  '.css': ['text/css; charset=utf-8', true],
  '.md': ['text/markdown; charset=utf-8', false],
  '.asc': ['application/pgp-signature', false],
  '.webmanifest': ['application/manifest+json', true],
  '.json': ['application/json', true],
  '.wasm': ['application/wasm', true],
  '.bmp': ['image/bmp', true],
  '.ico': ['image/vnd.microsoft.icon', true],
  '.png': ['image/png', false],
  '.gz': ['application/gzip', false],
  '.zip': ['application/zip', false],
  '.deb': ['application/vnd.debian.binary-package', false],
  '.exe': ['application/vnd.microsoft.portable-executable', false],
};
// A file with no extension (SHA256SUMS) as nginx and Apache send it by
// default: a browser given text/plain saves it as SHA256SUMS.txt.
const noExtension = ['application/octet-stream', false];

// The encoding to send: the first of Brotli and gzip the browser takes.
function encodingFor(req) {
  const accepted = (req.headers['accept-encoding'] || '').split(',').map((e) => e.trim().split(';')[0]);
  return ['br', 'gzip'].find((e) => accepted.includes(e));
}

function serve(dir, port = 0) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const name = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
    const file = path.resolve(root, '.' + name);
    // Only files inside the folder, whatever the path says.
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      const ext = path.extname(file);
      const [type, compresses] = types[ext] || noExtension;
      const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache' };
      const encoding = compresses && encodingFor(req);
      if (compresses) headers['Vary'] = 'Accept-Encoding';
      if (encoding) {
        headers['Content-Encoding'] = encoding;
        data = encoding === 'br' ? zlib.brotliCompressSync(data) : zlib.gzipSync(data, { level: 9 });
      }
      res.writeHead(200, headers);
      res.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const dir = process.argv[2];
  if (!dir) {
    console.error('usage: node serve.js DIR [PORT]');
    process.exit(2);
  }
  serve(dir, Number(process.argv[3] || 0)).then((server) => {
    console.log(`Serving ${path.resolve(dir)} at http://127.0.0.1:${server.address().port}/ (Ctrl+C to stop)`);
  });
}
