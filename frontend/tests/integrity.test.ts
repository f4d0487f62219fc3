import { createHash } from "node:crypto";
import { describe, expect, test } from "vitest";
import { add_integrity } from "../vite/integrity";

const files: Record<string, Uint8Array> = {
  "/quorvel.js": new TextEncoder().encode("console.log(1)"),
  "/styles.css": new TextEncoder().encode("body{}"),
  "/netzfx.js": new TextEncoder().encode("window.NZFX={}"),
};
const sri = (path: string) => "sha384-" + createHash("sha384").update(files[path]).digest("base64");
const stamp = (html: string) => add_integrity(html, (p) => files[p]);

describe("add_integrity", () => {
  test("stamps the module script and the style sheet with the digest of their bytes", () => {
    const html =
      '<script src="/netzfx.js"></script>\n<script type="module" crossorigin src="/quorvel.js"></script>\n' +
      '<link rel="stylesheet" crossorigin href="/styles.css">';
    expect(stamp(html)).toBe(
      '<script src="/netzfx.js"></script>\n' +
        `<script type="module" crossorigin src="/quorvel.js" integrity="${sri("/quorvel.js")}"></script>\n` +
        `<link rel="stylesheet" crossorigin href="/styles.css" integrity="${sri("/styles.css")}">`,
    );
  });

  const untouched: [string, string][] = [
    ["a classic script", '<script src="/quorvel.js"></script>'],
    ["a file that is not in the build", '<script type="module" src="/other.js"></script>'],
    ["a foreign origin", '<link rel="stylesheet" href="//cdn.example/styles.css">'],
    ["a link that is no style sheet", '<link rel="icon" href="/styles.css">'],
    ["a tag that already has a value", '<script type="module" src="/quorvel.js" integrity="sha384-old"></script>'],
  ];
  test.each(untouched)("leaves alone %s", (_name, html) => {
    expect(stamp(html)).toBe(html);
  });

  test("a self-closing link keeps its closing", () => {
    expect(stamp('<link rel="stylesheet" href="/styles.css" />')).toBe(
      `<link rel="stylesheet" href="/styles.css" integrity="${sri("/styles.css")}" />`,
    );
  });
});
