// Compares a picture of the browser's game with the native executable's `--render` picture of the same moment.
// The two rasterisers (SwiftShader behind WebGL, Mesa's llvmpipe natively) round edges, filtering and blending a
// little differently, and the pictures differ in size, so both are reduced to the same grid of cells (the mean
// colour of each) and compared cell by cell: small differences spread over edges pass, while a missing layer or
// something drawn in the wrong place changes whole cells and fails.
import fs from 'node:fs';
import { PNG } from 'pngjs';

export function readPng(fileOrBuffer) {
  const buffer = Buffer.isBuffer(fileOrBuffer) ? fileOrBuffer : fs.readFileSync(fileOrBuffer);
  const png = PNG.sync.read(buffer);
  return { width: png.width, height: png.height, data: png.data };
}

export function writePng(file, image) {
  const png = new PNG({ width: image.width, height: image.height });
  image.data.copy ? image.data.copy(png.data) : png.data.set(image.data);
  fs.writeFileSync(file, PNG.sync.write(png));
}

// The mean RGB of each of columns × rows cells.
export function cells(image, columns, rows) {
  const out = new Float64Array(columns * rows * 3);
  for (let row = 0; row < rows; row++) {
    const y0 = Math.floor((row * image.height) / rows);
    const y1 = Math.max(y0 + 1, Math.floor(((row + 1) * image.height) / rows));
    for (let column = 0; column < columns; column++) {
      const x0 = Math.floor((column * image.width) / columns);
      const x1 = Math.max(x0 + 1, Math.floor(((column + 1) * image.width) / columns));
      let r = 0;
      let g = 0;
      let b = 0;
      for (let y = y0; y < y1; y++) {
        for (let x = x0; x < x1; x++) {
          const i = (y * image.width + x) * 4;
          r += image.data[i];
          g += image.data[i + 1];
          b += image.data[i + 2];
        }
      }
      const n = (y1 - y0) * (x1 - x0);
      const o = (row * columns + column) * 3;
      out[o] = r / n;
      out[o + 1] = g / n;
      out[o + 2] = b / n;
    }
  }
  return out;
}

// Compares two pictures of the same screen: { differing, worst, share, cellsWide, cellsHigh, map }. A cell differs
// when one of its channel means is more than `tolerance` (0-255) apart.
export function compare(a, b, { columns = 36, rows = 64, tolerance = 24 } = {}) {
  const ca = cells(a, columns, rows);
  const cb = cells(b, columns, rows);
  let differing = 0;
  let worst = 0;
  const map = [];
  for (let row = 0; row < rows; row++) {
    let line = '';
    for (let column = 0; column < columns; column++) {
      const o = (row * columns + column) * 3;
      const d = Math.max(Math.abs(ca[o] - cb[o]), Math.abs(ca[o + 1] - cb[o + 1]), Math.abs(ca[o + 2] - cb[o + 2]));
      worst = Math.max(worst, d);
      if (d > tolerance) differing++;
      line += d > tolerance ? '#' : d > tolerance / 2 ? '+' : '.';
    }
    map.push(line);
  }
  return { differing, worst, share: differing / (columns * rows), columns, rows, map: map.join('\n') };
}

// The part of an image inside a rectangle of pixels.
export function crop(image, { x, y, width, height }) {
  const data = Buffer.alloc(width * height * 4);
  for (let row = 0; row < height; row++) {
    image.data.copy
      ? image.data.copy(data, row * width * 4, ((y + row) * image.width + x) * 4, ((y + row) * image.width + x + width) * 4)
      : data.set(image.data.subarray(((y + row) * image.width + x) * 4, ((y + row) * image.width + x + width) * 4), row * width * 4);
  }
  return { width, height, data };
}

// The mean colour of a rectangle: for the bars beside the game.
export function meanColour(image, rect) {
  const c = cells(crop(image, rect), 1, 1);
  return [c[0], c[1], c[2]];
}
