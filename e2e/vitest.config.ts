import { defineConfig } from "vitest/config";

// Each test file starts its own programs, each with its own web process, so
// files run side by side only a few at a time.
export default defineConfig({
  test: {
    include: ["tests/**/*.e2e.test.ts"],
    globalSetup: ["support/global-setup.ts"],
    pool: "forks",
    maxWorkers: 3,
    minWorkers: 1,
    testTimeout: 60_000,
    hookTimeout: 90_000,
    teardownTimeout: 30_000,
  },
});
