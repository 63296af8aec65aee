import { defineConfig } from "vitest/config";

// The page's module script and one style sheet under /assets/, named by content hash; what the
// page imports only when it needs it (the 3D viewer) is a script of its own beside them.
export default defineConfig({
  build: {
    outDir: "dist",
    assetsDir: "assets",
    cssCodeSplit: false,
    modulePreload: false,
    // Vite's 500 kB hint is for scripts a page starts with: the 3D viewer's script, loaded with the
    // first model shown, is three.js and its loaders (about 780 kB).
    chunkSizeWarningLimit: 900,
    rollupOptions: {
      output: {
        entryFileNames: "assets/index-[hash].js",
        chunkFileNames: "assets/[name]-[hash].js",
        assetFileNames: "assets/index-[hash][extname]",
      },
    },
  },
  test: {
    environment: "jsdom",
    setupFiles: ["src/test/setup.ts", "src/test/quiet-console.ts"],
    // Some tests load the whole page; on a busy shared machine the default five seconds measures the
    // machine, not the page.
    testTimeout: 30000,
  },
});
