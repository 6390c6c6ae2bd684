#!/usr/bin/env node
// serve_web: serves the browser build's folder as plain static files on 127.0.0.1 and prints
// the page's address. Usage: node tools/serve_web.js DIR [PORT] (PORT 0 or none: any free one).
// The tests load it as a module and start it themselves.
'use strict';

const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Resolves with { server, url } once listening.
function serve(dir, port = 0) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'muralo.html' : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
      return;
    }
    res.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/muralo.html` });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const dir = process.argv[2];
  if (!dir || !fs.existsSync(path.join(dir, 'muralo.html'))) {
    console.error('usage: serve_web.js DIR [PORT]  (DIR holds muralo.html)');
    process.exit(2);
  }
  serve(dir, Number(process.argv[3] || 0)).then(({ url }) => {
    console.log(`muralo: serving ${path.resolve(dir)} at ${url} (Ctrl+C stops)`);
  }, (err) => {
    console.error(`serve_web: ${err.message}`);
    process.exit(1);
  });
}
