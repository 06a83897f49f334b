#!/usr/bin/env node
// Serves a built web folder on 127.0.0.1 for a quick look and for the browser
// tests: node platform/web/serve.js [FOLDER] [PORT]. A file with a Brotli
// (.br) or gzip (.gz) copy beside it (platform/web/compress.js writes them) is
// sent compressed to a client that accepts it.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.ttf': 'font/ttf', '.css': 'text/css',
};

// The encodings the client takes, from its Accept-Encoding ("br;q=0" refuses one).
function accepted(header) {
  const taken = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && !(Number(q.slice(2)) > 0))) taken.add(name);
  }
  return taken;
}

// The best copy of a file for the client: Brotli, then gzip, then the file itself.
function pick(file, acceptEncoding, done) {
  const taken = accepted(acceptEncoding);
  const choices = [['br', '.br'], ['gzip', '.gz']].filter(([name]) => taken.has(name) || taken.has('*'));
  const next = (i) => {
    if (i === choices.length) {
      fs.readFile(file, (err, body) => done(err, body, null));
      return;
    }
    fs.readFile(file + choices[i][1], (err, body) => (err ? next(i + 1) : done(null, body, choices[i][0])));
  };
  // A copy counts only beside a file that exists.
  fs.stat(file, (err, st) => (err || !st.isFile() ? done(err || new Error('not a file')) : next(0)));
}

// Resolves with the listening server; port 0 picks a free one.
function serve(root, port = 0) {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    let url;
    try {
      url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {  // a malformed address is the client's fault, not a reason to stop serving
      res.writeHead(400).end('bad request');
      return;
    }
    const file = path.join(root, url.endsWith('/') ? url + 'index.html' : url);
    if (!file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
    pick(file, req.headers['accept-encoding'], (err, body, encoding) => {
      if (err) { res.writeHead(404).end('not found'); return; }
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding' };
      if (encoding) headers['Content-Encoding'] = encoding;
      res.writeHead(200, headers);
      res.end(body);
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve };

if (require.main === module) {
  const root = process.argv[2] || path.join(__dirname, '../../build/web/site');
  serve(root, Number(process.argv[3] || 8080)).then((s) => {
    console.log(`serving ${root} on http://127.0.0.1:${s.address().port}/`);
  });
}
