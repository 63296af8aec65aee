// The 3D stage of the model viewer: renderer, studio lighting, shadow floor, grid and orbit controls.
import {
  ACESFilmicToneMapping,
  Box3,
  DirectionalLight,
  GridHelper,
  Mesh,
  MeshStandardMaterial,
  PCFShadowMap,
  PerspectiveCamera,
  PlaneGeometry,
  PMREMGenerator,
  Scene,
  ShadowMaterial,
  SRGBColorSpace,
  Vector3,
  WebGLRenderer,
  type Material,
  type Object3D,
} from "three";
import { OrbitControls } from "three/examples/jsm/controls/OrbitControls.js";
import { RoomEnvironment } from "three/examples/jsm/environments/RoomEnvironment.js";
import {
  disposeObject,
  framing,
  materialsOf,
  meshesOf,
  modelStats,
  prepareModel,
  type ModelStats,
} from "./model-stats";

export interface SceneHandle {
  toggleWire: (on: boolean) => void;
  toggleGrid: (on: boolean) => void;
  reset: () => void;
}

export interface ModelScene extends SceneHandle {
  /** Frames a loaded model with the given toggles and answers its counts. */
  show: (model: Object3D, wireframe: boolean, grid: boolean) => ModelStats;
  resize: () => void;
  dispose: () => void;
}

// The room is soft, even light: 64 texels a face show it as well as the default 256 do.
const ENVIRONMENT_SIZE = 64;
/** Milliseconds between the model's first frame and building its environment. */
const ENVIRONMENT_DELAY = 1000;

function containerSize(container: HTMLElement): [number, number] {
  return [container.clientWidth || 600, container.clientHeight || 400];
}

export function createModelScene(container: HTMLElement): ModelScene {
  const renderer = new WebGLRenderer({
    antialias: true,
    alpha: true,
    powerPreference: "high-performance",
  });
  renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
  renderer.toneMapping = ACESFilmicToneMapping;
  renderer.toneMappingExposure = 1.05;
  renderer.outputColorSpace = SRGBColorSpace;
  renderer.shadowMap.enabled = true;
  renderer.shadowMap.type = PCFShadowMap;
  renderer.setSize(...containerSize(container));
  container.appendChild(renderer.domElement);

  const scene = new Scene();
  const environment = new PMREMGenerator(renderer);
  // Prefiltering the room compiles the generator's shaders, which on a software renderer takes
  // longer than loading and drawing a large model: it runs a moment after the model's first frame,
  // so the model shows under the two lights at once and takes the studio light a little later.
  let environmentTask = 0;
  const buildEnvironment = () => {
    const room = new RoomEnvironment();
    scene.environment = environment.fromScene(room, 0.04, 0.1, 100, {
      size: ENVIRONMENT_SIZE,
    }).texture;
    room.dispose();
  };

  const camera = new PerspectiveCamera(50, 1, 0.01, 100_000);
  const key = new DirectionalLight(0xffffff, 2.2);
  key.position.set(5, 8, 6);
  key.castShadow = true;
  key.shadow.mapSize.set(2048, 2048);
  key.shadow.bias = -0.0004;
  const fill = new DirectionalLight(0x8b7bf7, 0.35);
  fill.position.set(-6, 1, 0);
  scene.add(key, fill);

  const controls = new OrbitControls(camera, renderer.domElement);
  controls.enableDamping = true;
  controls.dampingFactor = 0.08;
  controls.autoRotate = true;
  controls.autoRotateSpeed = 1.1;
  const stopTurning = () => (controls.autoRotate = false);
  renderer.domElement.addEventListener("pointerdown", stopTurning);

  const floor = new Mesh(new PlaneGeometry(1, 1), new ShadowMaterial({ opacity: 0.28 }));
  floor.rotation.x = -Math.PI / 2;
  floor.receiveShadow = true;
  scene.add(floor);

  let model: Object3D | null = null;
  let grid: GridHelper | null = null;
  const framed = { position: new Vector3(), target: new Vector3() };

  let frame = requestAnimationFrame(function render() {
    frame = requestAnimationFrame(render);
    controls.update();
    renderer.render(scene, camera);
    if (model && !environmentTask)
      environmentTask = window.setTimeout(buildEnvironment, ENVIRONMENT_DELAY);
  });

  const setWire = (on: boolean) => {
    if (!model) return;
    for (const mesh of meshesOf(model)) {
      for (const material of materialsOf(mesh)) (material as MeshStandardMaterial).wireframe = on;
    }
  };

  return {
    show(loaded, wireframe, gridOn) {
      model = loaded;
      prepareModel(loaded);
      const box = new Box3().setFromObject(loaded);
      const { size, position, target } = framing(box);
      if (!box.isEmpty()) {
        const centre = box.getCenter(new Vector3());
        loaded.position.sub(new Vector3(centre.x, box.min.y, centre.z));
      }
      scene.add(loaded);

      floor.scale.set(8 * size, 8 * size, 1);
      grid = new GridHelper(6 * size, 30, 0x7c6ef6, 0x333344);
      (grid.material as Material).transparent = true;
      (grid.material as Material).opacity = 0.35;
      grid.visible = gridOn;
      scene.add(grid);
      setWire(wireframe);

      const shadow = key.shadow.camera;
      shadow.left = -2.5 * size;
      shadow.right = 2.5 * size;
      shadow.top = 2.5 * size;
      shadow.bottom = -2.5 * size;
      shadow.near = 0.1;
      shadow.far = 40 * size;
      shadow.updateProjectionMatrix();

      framed.position.copy(position);
      framed.target.copy(target);
      camera.position.copy(position);
      camera.near = size / 200;
      camera.far = 200 * size;
      camera.updateProjectionMatrix();
      controls.target.copy(target);
      controls.maxDistance = 25 * size;
      controls.update();
      return modelStats(loaded);
    },
    toggleWire: setWire,
    toggleGrid(on) {
      if (grid) grid.visible = on;
    },
    reset() {
      camera.position.copy(framed.position);
      controls.target.copy(framed.target);
      controls.autoRotate = false;
      controls.update();
    },
    resize() {
      const [width, height] = containerSize(container);
      renderer.setSize(width, height);
      camera.aspect = width / height;
      camera.updateProjectionMatrix();
    },
    dispose() {
      cancelAnimationFrame(frame);
      clearTimeout(environmentTask);
      renderer.domElement.removeEventListener("pointerdown", stopTurning);
      controls.dispose();
      environment.dispose();
      scene.environment?.dispose();
      disposeObject(scene);
      // The shadow map's render target, and the WebGL context at once rather than when the
      // page's garbage is next collected: thirty models in a row would otherwise hold thirty.
      key.dispose();
      fill.dispose();
      renderer.dispose();
      renderer.forceContextLoss();
      if (renderer.domElement.parentNode === container) container.removeChild(renderer.domElement);
    },
  };
}
