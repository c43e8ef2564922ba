import { fileURLToPath } from "node:url";
import { defineConfig } from "eslint/config";
import js from "@eslint/js";
import tseslint from "typescript-eslint";
import pluginVitest from "@vitest/eslint-plugin";
import globals from "globals";
import skipFormatting from "eslint-config-prettier/flat";

// The benchmarks' scripts and the scripts the host puts into every page have
// no package of their own and are linted with this one's tools: `npm run lint`
// runs ESLint from the repository's root with this file, as ESLint lints
// nothing outside the folder it starts from.
const e2e = fileURLToPath(new URL(".", import.meta.url));
const bench = fileURLToPath(new URL("../bench/", import.meta.url));
const hostSources = fileURLToPath(new URL("../host/src/", import.meta.url));

export default defineConfig(
  {
    name: "e2e/files-to-lint",
    basePath: e2e,
    files: ["**/*.{ts,mts,mjs}"],
    extends: [js.configs.recommended, tseslint.configs.recommended],
    languageOptions: { globals: globals.node },
  },
  {
    ...pluginVitest.configs.recommended,
    basePath: e2e,
    files: ["tests/**/*.ts"],
    rules: {
      ...pluginVitest.configs.recommended.rules,
      // Vitest's expect takes the message to show on a failure as a second argument.
      "vitest/valid-expect": ["error", { maxArgs: 2 }],
    },
  },

  {
    name: "bench/node-scripts",
    basePath: bench,
    files: ["*.mjs", "web_view/*.mjs"],
    extends: [js.configs.recommended],
    languageOptions: { globals: globals.node },
  },
  // Page-side scripts, sent into a page as the text of a classic script.
  {
    name: "bench/page-scripts",
    basePath: bench,
    files: ["web_view/*.js"],
    extends: [js.configs.recommended],
    languageOptions: { sourceType: "script", globals: globals.browser },
  },

  // The host's page scripts, each run as a classic script before the page's own.
  {
    name: "host/page-scripts",
    basePath: hostSources,
    files: ["**/*.js"],
    extends: [js.configs.recommended],
    languageOptions: { sourceType: "script", globals: globals.browser },
  },

  skipFormatting,
);
