import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { Plugin } from "vite";

/**
 * Copies the traffic-map script into the build byte for byte. It stays a classic script outside
 * the bundle because it must run while the document is parsed, before the page module.
 */
export function netzfx_plugin(): Plugin {
  let root = ".";
  return {
    name: "quorvel:netzfx",
    apply: "build",
    configResolved(config) {
      root = config.root;
    },
    generateBundle() {
      this.emitFile({ type: "asset", fileName: "netzfx.js", source: readFileSync(join(root, "netzfx.js")) });
    },
  };
}
