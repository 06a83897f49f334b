#!/usr/bin/env node
// Writes a Brotli (.br) and a gzip (.gz) copy beside every text and binary
// file of a built web folder that compresses, for the page server to send as
// they are: node platform/web/compress.js FOLDER
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const compressible = new Set(['.html', '.js', '.wasm', '.data', '.json', '.webmanifest', '.css', '.ttf']);

const brotli = (body) => zlib.brotliCompressSync(body, {
  params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length },
});
// Zopfli writes plain gzip that any client reads, some 5 % smaller than zlib's best.
const gzip = (file) => execFileSync('zopfli', ['--i15', '-c', file], { maxBuffer: 1 << 30 });

function compressFolder(root) {
  for (const name of fs.readdirSync(root)) {
    const file = path.join(root, name);
    if (!compressible.has(path.extname(name)) || !fs.statSync(file).isFile()) continue;
    fs.writeFileSync(file + '.br', brotli(fs.readFileSync(file)));
    fs.writeFileSync(file + '.gz', gzip(file));
  }
}

module.exports = { compressFolder };

if (require.main === module) {
  if (!process.argv[2]) {
    console.error('usage: compress.js FOLDER');
    process.exit(2);
  }
  compressFolder(process.argv[2]);
}
