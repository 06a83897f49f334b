// The page server: answers a malformed address with 400 and goes on serving,
// serves nothing outside its folder, and sends a file's Brotli or gzip copy to
// a client that takes it, saying so.
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { serve } = require('../../platform/web/serve.js');
const { compressFolder } = require('../../platform/web/compress.js');

// Sends the path as it stands, with no normalisation by the client.
const get = (port, rawPath, headers = {}) => new Promise((done, fail) => {
  http.get({ host: '127.0.0.1', port, path: rawPath, headers }, (res) => {
    const parts = [];
    res.on('data', (d) => parts.push(d));
    res.on('end', () => done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
  }).on('error', fail);
});

const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };

(async () => {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'fizz-serve-'));
  const root = path.join(top, 'site');
  fs.mkdirSync(root);
  fs.writeFileSync(path.join(root, 'index.html'), '<!doctype html>');
  const script = 'console.log("fizz");\n'.repeat(200);
  fs.writeFileSync(path.join(root, 'game.js'), script);
  fs.writeFileSync(path.join(root, 'icon.png'), 'not compressed');
  fs.writeFileSync(path.join(top, 'secret.txt'), 'outside the site');
  fs.writeFileSync(path.join(top, 'secret.txt.br'), 'outside the site');
  compressFolder(root);
  assert(!fs.existsSync(path.join(root, 'icon.png.br')), 'pictures are not compressed again');
  // A copy left over from a file that is gone is not served.
  fs.writeFileSync(path.join(root, 'gone.js.br'), zlib.brotliCompressSync('stale'));
  const server = await serve(root);
  const port = server.address().port;
  try {
    const cases = [
      ['/', 200], ['/index.html', 200], ['/missing.js', 404],
      ['/%E0%A4%A', 400], ['/%', 400], ['/%FF', 400],
      ['/%2e%2e/secret.txt', 404],  // the dots fold away: /secret.txt in the site
      ['/..%2fsecret.txt', 403], ['/%2e%2e%2fsite/index.html', 200],
      ['/..%2fsecret.txt', 403, 'br'], ['/gone.js', 404, 'br'],
      ['/index.html', 200],  // still serving after the bad ones
    ];
    for (const [p, code, enc] of cases) {
      const res = await get(port, p, enc ? { 'Accept-Encoding': enc } : {});
      assert.strictEqual(res.status, code, p);
    }
    // What the client accepts picks the copy; every answer says it depends on that.
    const encodings = [
      [undefined, null], ['identity', null], ['gzip, deflate', 'gzip'], ['gzip, deflate, br', 'br'],
      ['br;q=0, gzip', 'gzip'], ['BR;q=0.5', 'br'], ['gzip;q=0', null], ['*', 'br'], ['deflate', null],
    ];
    for (const [accept, want] of encodings) {
      const res = await get(port, '/game.js', accept === undefined ? {} : { 'Accept-Encoding': accept });
      assert.strictEqual(res.status, 200, String(accept));
      assert.strictEqual(res.headers['content-encoding'], want || undefined, `Accept-Encoding: ${accept}`);
      assert.strictEqual(res.headers.vary, 'Accept-Encoding', String(accept));
      assert.strictEqual(res.headers['content-type'], 'text/javascript', String(accept));
      assert.strictEqual((want ? decode[want](res.body) : res.body).toString(), script, `body for ${accept}`);
      if (want) assert(res.body.length < script.length / 4, `${want} copy is smaller: ${res.body.length}`);
    }
    console.log(`serve: ${cases.length} addresses and ${encodings.length} encodings answered as expected`);
  } finally {
    server.close();
    fs.rmSync(top, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error('FAIL:', e.message);
  process.exit(1);
});
