// The notes a stereogram's PNG carries, as the command writes them: right after the header a
// tEXt chunk of keyword "Software", text "veldot stereogram", which says veldot made it, then one
// of keyword "veldot" that says how (the pipeline's stereogram note). Reveal reads them to know
// the key strip and the options, so the studio's downloads and the command's files reveal alike.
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

const latin1 = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff);
const noteBytes = latin1(kNote);

function textChunk(keyword, text) {
  const typed = latin1(`tEXt${keyword}\0${text}`);
  return [...bigEndian(typed.length - 4), ...typed, ...bigEndian(crc32(typed))];
}

// png, a whole PNG file, with the notes after its header: description (one line, how the
// picture was made) when it is not empty.
export function withStereogramNote(png, description = '') {
  const chunks = textChunk('Software', 'veldot stereogram');
  if (description) chunks.push(...textChunk('veldot', description));
  const out = new Uint8Array(png.length + chunks.length);
  out.set(png.subarray(0, kHeaderEnd));
  out.set(chunks, kHeaderEnd);
  out.set(png.subarray(kHeaderEnd), kHeaderEnd + chunks.length);
  return out;
}

// The texts of a PNG's tEXt chunks before its image data, in file order.
export function textNotes(bytes) {
  const texts = [];
  forEachChunk(bytes, (type, at, length) => {
    if (type !== 'tEXt') return;
    const data = bytes.subarray(at + 8, at + 8 + length);
    const zero = data.indexOf(0);
    if (zero >= 0) texts.push(String.fromCharCode(...data.subarray(zero + 1)));
  });
  return texts;
}

// Calls visit(type, at, length) for each whole chunk before the image data.
function forEachChunk(bytes, visit) {
  let at = 8;
  while (at + 8 <= bytes.length) {
    const length =
      ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    if (type === 'IDAT' || type === 'IEND' || at + 12 + length > bytes.length) return;
    visit(type, at, length);
    at += 12 + length;
  }
}

// Whether bytes are a PNG whose chunks before the image data hold the note that veldot made it.
export function hasStereogramNote(bytes) {
  let found = false;
  forEachChunk(bytes, (type, at, length) => {
    found ||=
      type === 'tEXt' &&
      length === noteBytes.length &&
      noteBytes.every((byte, i) => bytes[at + 8 + i] === byte);
  });
  return found;
}
