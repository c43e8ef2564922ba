import { defineConfig } from "vitest/config";
import vue from "@vitejs/plugin-vue";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import type { Plugin } from "vite";

// The theme kit's styles, worked out once at build time and carried in the
// page's head after its own style sheet, where the kit used to append them at
// start-up. The kit runs in a process of its own because it needs a document
// of its own as its global window.
function themeKitSheet(): Plugin {
  const script = fileURLToPath(new URL("./tools/themeKitSheet.mjs", import.meta.url));
  return {
    name: "tarnwick-theme-kit-sheet",
    transformIndexHtml: {
      order: "post",
      handler: () => [
        {
          tag: "style",
          attrs: { "data-theme-kit": "" },
          children: execFileSync(process.execPath, [script], { encoding: "utf8" }),
          injectTo: "head",
        },
      ],
    },
  };
}

// The host embeds exactly what lands in dist/: one page, one script, one style
// sheet and the icon font's files. Everything is bundled into the one script,
// so nothing may be split into chunks or inlined as data URLs.
export default defineConfig({
  plugins: [vue(), themeKitSheet()],
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    modulePreload: false,
    rollupOptions: {
      output: {
        inlineDynamicImports: true,
        assetFileNames: (info) =>
          info.names.some((n) => n.endsWith(".css")) ? "assets/index-[hash][extname]" : "assets/[name]-[hash][extname]",
      },
    },
  },
  test: {
    environment: "happy-dom",
    include: ["tests/**/*.test.ts"],
    testTimeout: 20000,
    hookTimeout: 30000,
  },
});
