// The zlib functions the page's PNG codec calls (web_zlib_page.cpp), from Debian's node-pako,
// a port of zlib, bundled by esbuild at build time into a script the page loads when the program
// first needs it. The codec drives them with
// zlib's own calls on the program's memory, as libpng drives zlib on the desktop.
'use strict';

const inflate = require('pako/lib/zlib/inflate.js');
const deflate = require('pako/lib/zlib/deflate.js');
const crc32 = require('pako/lib/zlib/crc32.js');
const ZStream = require('pako/lib/zlib/zstream.js');

const streams = new Map();
let nextStream = 1;
let deflated = null;

// pako checks every distance against the window the stream's header declares (zlib's
// INFLATE_STRICT); zlib as distributed, which libpng uses, checks only against the bytes it
// holds. A distance limit nothing reaches makes the two the same.
function likeZlib(stream) {
  Object.defineProperty(stream.state, 'dmax', { get: () => 0x40000000, set: () => {} });
}

module.exports = {
  // A new inflate stream reading the window size from its header; 0 when none could be made.
  inflateOpen() {
    const s = new ZStream();
    if (inflate.inflateInit2(s, 0) !== 0) return 0;
    likeZlib(s);
    streams.set(nextStream, s);
    return nextStream++;
  },
  // One inflate() with Z_NO_FLUSH over the program's memory; the counts are updated in place.
  inflateRun(id, heap, heap32, input, availIn, output, availOut) {
    const s = streams.get(id);
    s.input = heap; s.next_in = input; s.avail_in = heap32[availIn >> 2];
    s.output = heap; s.next_out = output; s.avail_out = heap32[availOut >> 2];
    const ret = inflate.inflate(s, 0);
    heap32[availIn >> 2] = s.avail_in;
    heap32[availOut >> 2] = s.avail_out;
    s.input = s.output = null;
    return ret;
  },
  inflateClose(id) {
    const s = streams.get(id);
    if (s) inflate.inflateEnd(s);
    streams.delete(id);
  },
  // The whole of the input deflated into one zlib stream, kept until takeDeflated; its length,
  // or -1 when deflate failed.
  deflate(heap, input, length, level, windowBits, memLevel, strategy) {
    const s = new ZStream();
    if (deflate.deflateInit2(s, level, 8, windowBits, memLevel, strategy) !== 0) return -1;
    const parts = [];
    let total = 0;
    s.input = heap.subarray(input, input + length); s.next_in = 0; s.avail_in = length;
    let ret;
    do {
      const out = new Uint8Array(Math.max(1024, length >> 1));
      s.output = out; s.next_out = 0; s.avail_out = out.length;
      ret = deflate.deflate(s, 4 /* Z_FINISH */);
      parts.push(out.subarray(0, s.next_out));
      total += s.next_out;
    } while (ret === 0);
    deflate.deflateEnd(s);
    if (ret !== 1) return -1;
    deflated = new Uint8Array(total);
    let at = 0;
    for (const p of parts) { deflated.set(p, at); at += p.length; }
    return total;
  },
  takeDeflated(heap, output) {
    heap.set(deflated, output);
    deflated = null;
  },
  crc32(heap, crc, input, length) {
    return crc32(crc, heap, length, input) >>> 0;
  },
};
