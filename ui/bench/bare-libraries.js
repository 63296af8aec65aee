// highlight.js and three.js alone, as a bare page loads them: the baseline of the viewer benchmark
// (bench/viewers), which injects this bundle into the web view beside the page.
import hljs from "highlight.js/lib/core";
import cpp from "highlight.js/lib/languages/cpp";
import * as THREE from "three";
import { GLTFLoader } from "three/examples/jsm/loaders/GLTFLoader.js";
import { OBJLoader } from "three/examples/jsm/loaders/OBJLoader.js";

hljs.registerLanguage("cpp", cpp);

export { GLTFLoader, OBJLoader, THREE, hljs };
