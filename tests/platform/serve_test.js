// The page server: answers a malformed address with 400 and goes on serving,
// and serves nothing outside its folder.
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { serve } = require('../../platform/web/serve.js');

// Sends the path as it stands, with no normalisation by the client.
const get = (port, rawPath) => new Promise((done, fail) => {
  http.get({ host: '127.0.0.1', port, path: rawPath }, (res) => {
    res.resume();
    res.on('end', () => done(res.statusCode));
  }).on('error', fail);
});

(async () => {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'fizz-serve-'));
  const root = path.join(top, 'site');
  fs.mkdirSync(root);
  fs.writeFileSync(path.join(root, 'index.html'), '<!doctype html>');
  fs.writeFileSync(path.join(top, 'secret.txt'), 'outside the site');
  const server = await serve(root);
  const port = server.address().port;
  try {
    const cases = [
      ['/', 200], ['/index.html', 200], ['/missing.js', 404],
      ['/%E0%A4%A', 400], ['/%', 400], ['/%FF', 400],
      ['/%2e%2e/secret.txt', 404],  // the dots fold away: /secret.txt in the site
      ['/..%2fsecret.txt', 403], ['/%2e%2e%2fsite/index.html', 200],
      ['/index.html', 200],  // still serving after the bad ones
    ];
    for (const [p, code] of cases) assert.strictEqual(await get(port, p), code, p);
    console.log(`serve: ${cases.length} addresses answered as expected`);
  } finally {
    server.close();
    fs.rmSync(top, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error('FAIL:', e.message);
  process.exit(1);
});
