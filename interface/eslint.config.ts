import { globalIgnores } from "eslint/config";
import { defineConfigWithVueTs, vueTsConfigs } from "@vue/eslint-config-typescript";
import pluginVue from "eslint-plugin-vue";
import pluginVitest from "@vitest/eslint-plugin";
import js from "@eslint/js";
import globals from "globals";
import skipFormatting from "@vue/eslint-config-prettier/skip-formatting";

export default defineConfigWithVueTs(
  {
    name: "app/files-to-lint",
    files: ["**/*.{ts,mts,tsx,vue}"],
  },

  globalIgnores(["**/dist/**", "**/coverage/**"]),

  pluginVue.configs["flat/recommended"],
  vueTsConfigs.strictTypeChecked,
  {
    name: "app/numbers-in-texts",
    rules: {
      // A number in a template literal reads as its decimal digits, which is
      // what every such text here means; other kinds still need a word.
      "@typescript-eslint/restrict-template-expressions": ["error", { allowNumber: true }],
    },
  },

  // The build's helper scripts are plain ES modules run by node, and the
  // build's own config runs in node as well.
  {
    ...js.configs.recommended,
    name: "app/node-scripts",
    files: ["tools/**/*.mjs"],
  },
  {
    name: "app/node-globals",
    files: ["tools/**/*.mjs", "vite.config.ts"],
    languageOptions: { globals: globals.node },
  },

  {
    ...pluginVitest.configs.recommended,
    files: ["tests/**/*.ts"],
    rules: {
      ...pluginVitest.configs.recommended.rules,
      // Vitest's expect takes the message to show on a failure as a second argument.
      "vitest/valid-expect": ["error", { maxArgs: 2 }],
    },
  },

  skipFormatting,
);
