// 3D models in the studio: OBJ, STL, PLY, glTF and GLB read by three.js's loaders into the
// positions and triangles of every mesh, each node's transform applied, for the pipeline's own
// mesh drawing (the worker's modelDepth), which is `veldot depth`'s. Points and lines are left
// out, as the command leaves them out. Runs in the page: the loaders find three.js through the
// page's import map.
const loaderPath = './vendor/three/examples/jsm/loaders/';

export class ModelError extends Error {}

// The model format of bytes named name: the content's where it tells, the extension's otherwise.
function formatOf(bytes, name) {
  const head = String.fromCharCode(...bytes.subarray(0, 256));
  if (head.startsWith('glTF')) return 'glb';
  if (/^ply\r?\n/.test(head)) return 'ply';
  if (/^\s*\{/.test(head) && head.includes('"asset"')) return 'gltf';
  const extension = name.toLowerCase().match(/\.([a-z]+)$/)?.[1];
  if (['obj', 'stl', 'ply', 'gltf', 'glb'].includes(extension)) return extension;
  if (/^\s*solid\s/.test(head)) return 'stl';
  throw new ModelError(
    `${name}: not a model of a kind the studio reads (OBJ, STL, PLY, glTF, GLB)`,
  );
}

async function sceneOf(bytes, name) {
  const three = await import('three');
  const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
  switch (formatOf(bytes, name)) {
    case 'stl': {
      const { STLLoader } = await import(`${loaderPath}STLLoader.js`);
      return new three.Mesh(new STLLoader().parse(buffer));
    }
    case 'ply': {
      const { PLYLoader } = await import(`${loaderPath}PLYLoader.js`);
      return new three.Mesh(new PLYLoader().parse(buffer));
    }
    case 'obj': {
      const { OBJLoader } = await import(`${loaderPath}OBJLoader.js`);
      return new OBJLoader().parse(new TextDecoder().decode(bytes));
    }
    default: {
      const { GLTFLoader } = await import(`${loaderPath}GLTFLoader.js`);
      const gltf = await new Promise((resolve, reject) =>
        new GLTFLoader().parse(buffer, '', resolve, reject),
      );
      return gltf.scene;
    }
  }
}

// {positions: Float64Array of x, y, z, triangles: Uint32Array of vertex indices} of the model in
// bytes; name names it in messages.
export async function meshOfModel(bytes, name) {
  let scene;
  try {
    scene = await sceneOf(bytes, name);
  } catch (error) {
    if (error instanceof ModelError) throw error;
    throw new ModelError(`${name}: not a readable model (${error.message || error})`);
  }
  scene.updateMatrixWorld(true);
  const positions = [];
  const triangles = [];
  scene.traverse((node) => {
    if (!node.isMesh || !node.geometry?.attributes.position) return;
    const position = node.geometry.attributes.position;
    const first = positions.length / 3;
    const point = { x: 0, y: 0, z: 0 };
    const m = node.matrixWorld.elements;
    const identity = node.matrixWorld.equals(new node.matrixWorld.constructor());
    for (let i = 0; i < position.count; ++i) {
      point.x = position.getX(i);
      point.y = position.getY(i);
      point.z = position.getZ(i);
      if (identity) {
        positions.push(point.x, point.y, point.z);
        continue;
      }
      const { x, y, z } = point;
      positions.push(
        m[0] * x + m[4] * y + m[8] * z + m[12],
        m[1] * x + m[5] * y + m[9] * z + m[13],
        m[2] * x + m[6] * y + m[10] * z + m[14],
      );
    }
    const index = node.geometry.index;
    const count = index ? index.count : position.count;
    for (let i = 0; i + 2 < count; i += 3) {
      for (let k = 0; k < 3; ++k) triangles.push(first + (index ? index.getX(i + k) : i + k));
    }
  });
  if (triangles.length === 0) throw new ModelError(`${name}: the model holds no triangles`);
  return { positions: Float64Array.from(positions), triangles: Uint32Array.from(triangles) };
}

// The model's view from the page's fields as typed, checked as the command checks its flags:
// {width, height, rotateX, rotateY, rotateZ, perspective?}.
export function modelView(sizeText, rotateText, perspectiveText) {
  const size = sizeText.trim() || '1280x800';
  const sides = size.match(/^(\d+)x(\d+)$/);
  if (!sides || Number(sides[1]) < 1 || Number(sides[2]) < 1) {
    throw new ModelError(`--size takes WIDTHxHEIGHT in pixels, e.g. 1280x800, not '${size}'`);
  }
  const view = { width: Number(sides[1]), height: Number(sides[2]) };
  const rotate = rotateText.trim() || '0,0,0';
  const angles = rotate.split(',');
  if (angles.length !== 3) {
    throw new ModelError(
      `--rotate takes three angles in degrees, X,Y,Z, e.g. 20,-30,0, not '${rotate}'`,
    );
  }
  [view.rotateX, view.rotateY, view.rotateZ] = angles.map((angle) => {
    if (!/^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?\s*$/.test(angle)) {
      throw new ModelError(`--rotate: '${rotate}' has an angle that is not a number`);
    }
    return Number(angle);
  });
  if (perspectiveText.trim()) view.perspective = Number(perspectiveText);
  return view;
}
