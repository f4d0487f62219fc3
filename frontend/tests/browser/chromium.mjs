// How the browser tests (and the page benchmarks) start Chromium: Debian's build, or the one
// $QUORVEL_CHROMIUM names, headless and without the background traffic a fresh profile starts
// (component updates, sync, networking), with the built page served as the window serves it.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));

/** The built page. */
export const dist = join(here, "..", "..", "dist");

/** Where screenshots go for a person to look at: $QUORVEL_ARTIFACTS/page (made when missing). */
export function shots_folder() {
  const shots = join(process.env.QUORVEL_ARTIFACTS ?? join(here, "..", "..", "test-artifacts"), "page");
  mkdirSync(shots, { recursive: true });
  return shots;
}

export function launch_chromium() {
  return chromium.launch({
    executablePath: process.env.QUORVEL_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
}

/** The built page on a free loopback port and a Chromium to open it in; `close` ends both. */
export async function start_chromium() {
  const server = await serve(dist);
  let browser;
  try {
    browser = await launch_chromium();
  } catch (e) {
    await server.close();
    throw e;
  }
  return {
    server,
    browser,
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}
