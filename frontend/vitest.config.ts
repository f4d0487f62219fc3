import { defineConfig } from "vitest/config";
import solid from "vite-plugin-solid";
import { program_version } from "./vite/version.ts";

export default defineConfig({
  plugins: [solid()],
  define: { __QUORVEL_VERSION__: JSON.stringify(program_version()) },
  resolve: { conditions: ["development", "browser"] },
  test: {
    environment: "jsdom",
    include: ["tests/**/*.test.{ts,tsx}"],
    // Some cases read and patch several heavy gateway frames in jsdom: 2-4 s on an idle machine,
    // more while the other stages share its cores. The limit only ends a hang.
    testTimeout: 30_000,
  },
});
