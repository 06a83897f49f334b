#!/usr/bin/env node
// Draws the home-screen icon (a soda bottle jetting up on a sky-blue tile) into
// PNG files: node make_icon.js OUT_FOLDER. Drawn by code, so no image is kept
// in the repository.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}
// An opaque RGB image; each row is stored as its difference from the one
// above (PNG's "Up" filter), which the tile's vertical gradient makes small.
function png(size, rgb) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  const stride = size * 3;
  const rows = Buffer.alloc(size * (stride + 1));
  for (let y = 0; y < size; ++y) {
    rows[y * (stride + 1)] = 2;  // Up
    for (let i = 0; i < stride; ++i) {
      const above = y > 0 ? rgb[(y - 1) * stride + i] : 0;
      rows[y * (stride + 1) + 1 + i] = (rgb[y * stride + i] - above) & 0xff;
    }
  }
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// Coverage of a shape at (u, v) in 0..1 with y down; each returns 0 or 1 and
// the pixel is supersampled for smooth edges.
function bottle(u, v) {
  const x = Math.abs(u - 0.5);
  if (v > 0.16 && v < 0.24) return x < 0.065;                      // cap
  if (v >= 0.24 && v < 0.33) return x < 0.05;                       // neck
  if (v >= 0.33 && v < 0.45) return x < 0.05 + (v - 0.33) / 0.12 * 0.1;  // shoulder
  if (v >= 0.45 && v < 0.7) return x < 0.15;                        // body
  if (v >= 0.7 && v < 0.74) return x < 0.15 - (v - 0.7) * 1.2;      // rounded foot
  return false;
}
function soda(u, v) { return v > 0.5 && v < 0.72 && Math.abs(u - 0.5) < 0.13; }
function jet(u, v) { return v >= 0.74 && v < 0.92 && Math.abs(u - 0.5) < 0.03 + (v - 0.74) * 0.5; }

function draw(size) {
  const rgb = Buffer.alloc(size * size * 3);
  const s = 4;
  for (let y = 0; y < size; ++y)
    for (let x = 0; x < size; ++x) {
      let r = 0, g = 0, b = 0;
      for (let sy = 0; sy < s; ++sy)
        for (let sx = 0; sx < s; ++sx) {
          const u = (x + (sx + 0.5) / s) / size, v = (y + (sy + 0.5) / s) / size;
          let c = [30 + 90 * v, 136 + 60 * v, 229];  // sky, lighter towards the bottom
          if (jet(u, v)) c = [255, 255, 255];
          if (bottle(u, v)) c = soda(u, v) ? [255, 90, 70] : [190, 240, 255];
          r += c[0]; g += c[1]; b += c[2];
        }
      const i = (y * size + x) * 3;
      rgb[i] = r / (s * s); rgb[i + 1] = g / (s * s); rgb[i + 2] = b / (s * s);
    }
  return png(size, rgb);
}

const out = process.argv[2] || '.';
for (const size of [192, 512]) fs.writeFileSync(path.join(out, `icon-${size}.png`), draw(size));
