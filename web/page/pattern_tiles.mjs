// The studio's built-in pattern tiles, made here rather than shipped: each the same on every
// load (a fixed-seed generator), 8-bit colour in the pipeline's 16-bit picture form, so that its
// downloaded PNG is the tile the command reads with --pattern.

// A small fixed-seed generator (mulberry32): the tiles need variety, not quality.
function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function tile(name, width, height, colourAt) {
  const pixels = new Uint16Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const [r, g, b] = colourAt(x, y);
      pixels.set([r * 257, g * 257, b * 257, 65535], (y * width + x) * 4);
    }
  }
  return { name, width, height, pixels };
}

const makers = {
  'confetti.png': () => {
    const random = generator(1);
    const palette = [
      [230, 57, 70],
      [241, 250, 238],
      [168, 218, 220],
      [69, 123, 157],
      [29, 53, 87],
      [255, 183, 3],
    ];
    return tile('confetti.png', 64, 64, () => palette[Math.floor(random() * palette.length)]);
  },
  'pebbles.png': () => {
    const random = generator(2);
    // Cells of a jittered grid, each pixel the colour of its nearest cell centre.
    const cells = Array.from({ length: 64 }, (_, i) => ({
      x: (i % 8) * 12 + random() * 12,
      y: Math.floor(i / 8) * 12 + random() * 12,
      colour: [90 + random() * 120, 80 + random() * 100, 60 + random() * 90].map(Math.round),
    }));
    return tile('pebbles.png', 96, 96, (x, y) => {
      let best = null;
      let distance = Infinity;
      for (const cell of cells) {
        for (const [dx, dy] of [
          [0, 0],
          [96, 0],
          [-96, 0],
          [0, 96],
          [0, -96],
        ]) {
          const d = Math.hypot(x - cell.x - dx, y - cell.y - dy);
          if (d < distance) [distance, best] = [d, cell];
        }
      }
      return best.colour;
    });
  },
  'waves.png': () =>
    tile('waves.png', 80, 80, (x, y) => {
      const a = Math.sin((x / 80) * 2 * Math.PI * 3 + Math.sin((y / 80) * 2 * Math.PI * 2) * 2);
      const b = Math.cos((y / 80) * 2 * Math.PI * 5 + (x / 80) * 2 * Math.PI);
      return [128 + 100 * a, 128 + 80 * b, 160 - 60 * a * b].map(Math.round);
    }),
};

// The built-in tiles' names, each a file name the command line can give to --pattern.
export const builtInTileNames = Object.keys(makers);

// The tile of that name, made afresh.
export function builtInTile(name) {
  return makers[name]();
}
