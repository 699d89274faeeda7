// The painting surface: the depth map's canvas zoomed and panned inside its view (the wheel, a
// pinch, two-finger or middle-button drags, keys), fitted to the view to begin with, and the
// brush's outline drawn at the pointer at the size it paints.
const kMinScale = 1 / 64;
const kMaxScale = 32;

export class DepthView {
  // view: the element the canvas is shown in; outline: the element drawn as the brush's outline.
  constructor(view, canvas, outline) {
    this.view = view;
    this.canvas = canvas;
    this.outline = outline;
    this.scale = 1; // CSS pixels per map pixel
    this.x = 0; // the map's top left in the view, CSS pixels
    this.y = 0;
    this.fitted = true; // follows the view's size until the user zooms or pans
    this.pointers = new Map(); // touches down, for a pinch
    new ResizeObserver(() => this.fitted && this.fit()).observe(view);
    this.#listen();
  }

  // Shows the whole map, as large as the view allows, centred.
  fit() {
    const { clientWidth: width, clientHeight: height } = this.view;
    const map = this.canvas;
    if (!map.width || !width || !height) return;
    this.scale = Math.min(width / map.width, height / map.height);
    this.x = (width - map.width * this.scale) / 2;
    this.y = (height - map.height * this.scale) / 2;
    this.fitted = true;
    this.#apply();
  }

  // Zooms by factor about the view point (px, py), the centre by default.
  zoomBy(factor, px = this.view.clientWidth / 2, py = this.view.clientHeight / 2) {
    const scale = Math.min(kMaxScale, Math.max(kMinScale, this.scale * factor));
    this.x = px - ((px - this.x) * scale) / this.scale;
    this.y = py - ((py - this.y) * scale) / this.scale;
    this.scale = scale;
    this.fitted = false;
    this.#apply();
  }

  panBy(dx, dy) {
    this.x += dx;
    this.y += dy;
    this.fitted = false;
    this.#apply();
  }

  // The map coordinates under a pointer event.
  toMap(event) {
    const box = this.view.getBoundingClientRect();
    return [
      (event.clientX - box.left - this.view.clientLeft - this.x) / this.scale,
      (event.clientY - box.top - this.view.clientTop - this.y) / this.scale,
    ];
  }

  // Draws the brush's outline, diameter map pixels across, at the pointer; null hides it.
  showOutline(event, diameter) {
    if (event === null) {
      this.outline.hidden = true;
      return;
    }
    const box = this.view.getBoundingClientRect();
    const size = Math.max(4, diameter * this.scale);
    Object.assign(this.outline.style, {
      width: `${size}px`,
      height: `${size}px`,
      left: `${event.clientX - box.left - this.view.clientLeft - size / 2}px`,
      top: `${event.clientY - box.top - this.view.clientTop - size / 2}px`,
    });
    this.outline.hidden = false;
  }

  // Whether a gesture (a pinch, a pan) holds the pointers rather than painting.
  get gesturing() {
    return this.pointers.size > 1 || this.panning !== undefined;
  }

  #apply() {
    this.canvas.style.transform = `translate(${this.x}px, ${this.y}px) scale(${this.scale})`;
    this.canvas.classList.toggle('zoomed', this.scale > 1);
  }

  #listen() {
    const view = this.view;
    view.addEventListener(
      'wheel',
      (event) => {
        event.preventDefault();
        const box = view.getBoundingClientRect();
        this.zoomBy(
          Math.pow(1.0015, -event.deltaY),
          event.clientX - box.left,
          event.clientY - box.top,
        );
      },
      { passive: false },
    );
    // Pointers are watched before the painting sees them (capture), so that a second finger
    // turns a stroke into a pinch.
    view.addEventListener(
      'pointerdown',
      (event) => {
        if (event.button === 1) this.panning = [event.clientX, event.clientY];
        if (event.pointerType === 'touch') this.pointers.set(event.pointerId, event);
        if (this.pointers.size === 2) this.pinch = this.#pinchOf();
      },
      true,
    );
    view.addEventListener('pointermove', (event) => {
      if (this.panning) {
        this.panBy(event.clientX - this.panning[0], event.clientY - this.panning[1]);
        this.panning = [event.clientX, event.clientY];
      }
      if (!this.pointers.has(event.pointerId)) return;
      this.pointers.set(event.pointerId, event);
      if (this.pointers.size !== 2 || !this.pinch) return;
      const now = this.#pinchOf();
      const box = view.getBoundingClientRect();
      this.panBy(now.x - this.pinch.x, now.y - this.pinch.y);
      this.zoomBy(now.distance / this.pinch.distance, now.x - box.left, now.y - box.top);
      this.pinch = now;
    });
    const up = (event) => {
      if (event.button === 1 || event.type === 'pointercancel') this.panning = undefined;
      this.pointers.delete(event.pointerId);
      if (this.pointers.size < 2) this.pinch = null;
    };
    view.addEventListener('pointerup', up);
    view.addEventListener('pointercancel', up);
    view.addEventListener('pointerleave', () => this.showOutline(null));
    this.canvas.addEventListener('keydown', (event) => {
      const step = 40;
      const keys = {
        '+': () => this.zoomBy(1.25),
        '=': () => this.zoomBy(1.25),
        '-': () => this.zoomBy(0.8),
        0: () => this.fit(),
        ArrowLeft: () => this.panBy(step, 0),
        ArrowRight: () => this.panBy(-step, 0),
        ArrowUp: () => this.panBy(0, step),
        ArrowDown: () => this.panBy(0, -step),
      };
      if (event.ctrlKey || event.metaKey || !keys[event.key]) return;
      event.preventDefault();
      keys[event.key]();
    });
  }

  #pinchOf() {
    const [a, b] = [...this.pointers.values()];
    return {
      x: (a.clientX + b.clientX) / 2,
      y: (a.clientY + b.clientY) / 2,
      distance: Math.max(1, Math.hypot(a.clientX - b.clientX, a.clientY - b.clientY)),
    };
  }
}
