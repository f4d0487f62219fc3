import { defineConfig } from "vite";
import solid from "vite-plugin-solid";
import { integrity_plugin } from "./vite/integrity.ts";
import { netzfx_plugin } from "./vite/netzfx.ts";
import { program_version } from "./vite/version.ts";

// The native build embeds dist/ and hashes its files itself, so names stay fixed and plain.
export default defineConfig({
  plugins: [solid(), netzfx_plugin(), integrity_plugin()],
  publicDir: false,
  define: { __QUORVEL_VERSION__: JSON.stringify(program_version()) },
  server: { port: 1420, strictPort: true },
  build: {
    outDir: "dist",
    assetsDir: "",
    emptyOutDir: true,
    cssCodeSplit: false,
    modulePreload: false,
    target: "es2022",
    rolldownOptions: {
      output: {
        entryFileNames: "quorvel.js",
        chunkFileNames: "quorvel-[name].js",
        assetFileNames: (asset) => (asset.names.some((n) => n.endsWith(".css")) ? "styles.css" : "[name][extname]"),
      },
    },
  },
});
