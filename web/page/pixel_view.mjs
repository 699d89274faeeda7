// Pictures shown pixel for pixel: each picture pixel a whole number of device pixels across,
// drawn without smoothing, on high-density screens too. A stereogram's dots blurred into greys
// are harder to fuse.

// The device pixels per picture pixel the page starts with: about one CSS pixel, and whole.
export function defaultScale() {
  return Math.max(1, Math.round(window.devicePixelRatio || 1));
}

// Draws picture ({width, height, pixels: RGBA bytes}) in canvas, or, with no picture, sizes the
// picture already there again, at scale device pixels per picture pixel.
export function showPixelExact(canvas, picture, scale) {
  if (picture) {
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas
      .getContext('2d')
      .putImageData(new ImageData(picture.pixels, picture.width, picture.height), 0, 0);
  }
  const ratio = window.devicePixelRatio || 1;
  canvas.style.width = `${(canvas.width * scale) / ratio}px`;
  canvas.style.height = `${(canvas.height * scale) / ratio}px`;
  canvas.dataset.scale = String(scale);
}

// Calls changed whenever the device pixel ratio changes (a zoom, another screen).
export function onPixelRatioChange(changed) {
  const watch = () => {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    query.addEventListener(
      'change',
      () => {
        changed();
        watch();
      },
      { once: true },
    );
  };
  watch();
}
