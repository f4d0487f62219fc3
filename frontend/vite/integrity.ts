import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Plugin } from "vite";

/** "sha384-" and the standard Base64 of the SHA-384 digest: the subresource-integrity form. */
export function integrity_of(bytes: Uint8Array): string {
  return "sha384-" + createHash("sha384").update(bytes).digest("base64");
}

// A module script or a style-sheet link that names a file by a root-relative path.
const TAG = /<(script|link)\b[^>]*>/g;
const ATTR = (name: string) => new RegExp(`\\s${name}\\s*=\\s*"([^"]*)"`);

/**
 * Gives every module script and style-sheet link of `html` that names one of `files` (by its
 * root-relative path, e.g. "/quorvel.js") an integrity attribute computed from the file's bytes.
 * A tag that already carries one keeps it: a stale value must fail loudly in the browser rather
 * than be papered over here.
 */
export function add_integrity(html: string, read: (path: string) => Uint8Array | undefined): string {
  return html.replace(TAG, (tag, kind: string) => {
    if (ATTR("integrity").test(tag)) return tag;
    const wanted =
      kind === "script"
        ? /\stype\s*=\s*"module"/.test(tag) && ATTR("src").exec(tag)?.[1]
        : /\srel\s*=\s*"stylesheet"/.test(tag) && ATTR("href").exec(tag)?.[1];
    if (!wanted || !wanted.startsWith("/") || wanted.startsWith("//")) return tag;
    const bytes = read(wanted);
    if (bytes === undefined) return tag;
    return tag.replace(/\s*\/?>$/, (end) => ` integrity="${integrity_of(bytes)}"${end}`);
  });
}

/**
 * Build plugin: once the bundle is on disk, stamps index.html with the integrity values of the
 * final bytes of the files it loads, so the web view refuses a file that differs from the build.
 */
export function integrity_plugin(): Plugin {
  let out_dir = "dist";
  return {
    name: "quorvel:integrity",
    apply: "build",
    configResolved(config) {
      out_dir = join(config.root, config.build.outDir);
    },
    writeBundle() {
      const index = join(out_dir, "index.html");
      const html = readFileSync(index, "utf8");
      const stamped = add_integrity(html, (path) => {
        try {
          return readFileSync(join(out_dir, path.slice(1)));
        } catch {
          return undefined;
        }
      });
      for (const needed of ["/quorvel.js", "/styles.css"]) {
        if (!new RegExp(`(src|href)="${needed}"[^>]*integrity="sha384-`).test(stamped)) {
          this.error(`index.html does not load ${needed} with an integrity value`);
        }
      }
      writeFileSync(index, stamped);
    },
  };
}
