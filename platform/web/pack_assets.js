#!/usr/bin/env node
// Copies the game's assets for the page's preloaded files: node pack_assets.js
// FROM TO. JSON files lose the whitespace between their tokens (strings and
// numbers stay as written, so the loader reads the same document and still
// finds a key given twice); every other file is copied as it is.
'use strict';
const fs = require('fs');
const path = require('path');

// Works on the bytes, so a file that is not valid UTF-8 stays as broken as it was.
function squeeze(bytes) {
  const out = Buffer.alloc(bytes.length);
  let n = 0;
  let inString = false;
  for (let i = 0; i < bytes.length; ++i) {
    const c = bytes[i];
    if (inString) {
      out[n++] = c;
      if (c === 0x5c && i + 1 < bytes.length) out[n++] = bytes[++i];  // an escaped character
      else if (c === 0x22) inString = false;
    } else if (c !== 0x20 && c !== 0x0a && c !== 0x0d && c !== 0x09) {
      out[n++] = c;
      inString = c === 0x22;
    }
  }
  return out.subarray(0, n);
}

function copy(from, to) {
  fs.mkdirSync(to, { recursive: true });
  for (const entry of fs.readdirSync(from, { withFileTypes: true })) {
    const source = path.join(from, entry.name), target = path.join(to, entry.name);
    if (entry.isDirectory()) copy(source, target);
    else if (entry.name.endsWith('.json')) fs.writeFileSync(target, squeeze(fs.readFileSync(source)));
    else fs.copyFileSync(source, target);
  }
}

const [from, to] = process.argv.slice(2);
fs.rmSync(to, { recursive: true, force: true });
copy(from, to);
