import { defineConfig } from "vitest/config";

// One module script and one style sheet under /assets/, named by content hash.
export default defineConfig({
  build: {
    outDir: "dist",
    assetsDir: "assets",
    cssCodeSplit: false,
    modulePreload: false,
    rollupOptions: {
      output: {
        inlineDynamicImports: true,
        entryFileNames: "assets/index-[hash].js",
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
