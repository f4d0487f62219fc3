import { readFileSync } from "node:fs";

/**
 * The program's version as the repository's VERSION file gives it, the one place it is written:
 * the native build reads the same file, so the page and the window title always agree.
 */
export function program_version(): string {
  const version = readFileSync(new URL("../../VERSION", import.meta.url), "utf8").trim();
  if (!/^\d+\.\d+\.\d+$/.test(version)) throw new Error(`VERSION holds no version: "${version}"`);
  return version;
}
