// The note a stereogram's PNG carries to say veldot made it, as the command writes it: a tEXt
// chunk right after the header, keyword "Software", text "veldot stereogram". Reveal reads it to
// know the left strip for a key strip, so the studio's downloads and the command's files reveal
// alike.
const kNote = 'Software\0veldot stereogram';
const kHeaderEnd = 8 + 4 + 4 + 13 + 4; // the signature, then the IHDR chunk

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function bigEndian(value) {
  return [value >>> 24, (value >>> 16) & 0xff, (value >>> 8) & 0xff, value & 0xff];
}

const noteBytes = Uint8Array.from(kNote, (c) => c.charCodeAt(0));

// png, a whole PNG file, with the note after its header.
export function withStereogramNote(png) {
  const typed = Uint8Array.from([...'tEXt'].map((c) => c.charCodeAt(0)).concat([...noteBytes]));
  const chunk = [...bigEndian(noteBytes.length), ...typed, ...bigEndian(crc32(typed))];
  const out = new Uint8Array(png.length + chunk.length);
  out.set(png.subarray(0, kHeaderEnd));
  out.set(chunk, kHeaderEnd);
  out.set(png.subarray(kHeaderEnd), kHeaderEnd + chunk.length);
  return out;
}

// Whether bytes are a PNG whose chunks before the image data hold the note.
export function hasStereogramNote(bytes) {
  let at = 8;
  while (at + 8 <= bytes.length) {
    const length =
      ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    if (type === 'IDAT' || type === 'IEND') return false;
    if (
      type === 'tEXt' &&
      length === noteBytes.length &&
      noteBytes.every((byte, i) => bytes[at + 8 + i] === byte)
    ) {
      return true;
    }
    at += 12 + length;
  }
  return false;
}
