// The page's GIF codec, bundled at build time into gif_codec.js, which the page loads when the
// program first reads or writes a GIF: gifenc writes, gifuct-js reads.
// The program hands the frames over as bytes and takes the answer the same way (web_gif.cpp
// says the layouts); nothing here composes frames or maps colours, which the program's own
// code does as on the desktop.
import { GIFEncoder } from 'gifenc';
import { parseGIF, decompressFrames } from 'gifuct-js';

// n frames of w x h indices, their delays in hundredths of a second, 256 colours of 8 bits.
export function encode(pixels, w, h, n, delays, rgb, transparent) {
  const palette = [];
  for (let i = 0; i < 256; ++i) palette.push([rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]]);
  const gif = GIFEncoder();
  for (let k = 0; k < n; ++k) {
    // The first frame's colours are the file's one table; no frame has a table of its own.
    const options = { delay: delays[k] * 10, transparent, transparentIndex: 0,
                      dispose: transparent ? 2 : 1 };
    if (k === 0) Object.assign(options, { palette, repeat: 0 });
    gif.writeFrame(pixels.subarray(k * w * h, (k + 1) * w * h), w, h, options);
  }
  gif.finish();
  return gif.bytes();
}

function put16(out, v) { out.push(v & 0xFF, (v >> 8) & 0xFF); }

// The screen's size, then each image as it was coded, as bytes; null for a file that does not
// parse, and only the screen's size (with a count of 0xFFFF) for one too large to decode.
export function decode(bytes, maxSide, maxFrames) {
  let gif;
  try {
    gif = parseGIF(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
  } catch (e) {
    return null;
  }
  const out = [];
  const w = gif.lsd.width, h = gif.lsd.height;
  put16(out, w);
  put16(out, h);
  const images = gif.frames.filter((f) => f.image);
  if (w > maxSide || h > maxSide || images.length > maxFrames) {
    put16(out, 0xFFFF);
    return new Uint8Array(out);
  }
  let frames;
  try {
    frames = decompressFrames(gif, false);
  } catch (e) {
    return null;
  }
  put16(out, frames.length);
  for (const f of frames) {
    const d = f.dims;
    put16(out, d.left); put16(out, d.top); put16(out, d.width); put16(out, d.height);
    out.push(f.disposalType || 0);
    put16(out, f.transparentIndex === undefined || f.transparentIndex === null ? 0xFFFF
                                                                             : f.transparentIndex);
    put16(out, Math.round((f.delay || 0) / 10));
    const table = f.colorTable || [];
    put16(out, table.length);
    for (const c of table) out.push(c[0], c[1], c[2]);
    if (f.pixels.length !== d.width * d.height) return null;
    for (let i = 0; i < f.pixels.length; ++i) out.push(f.pixels[i]);
  }
  return new Uint8Array(out);
}
