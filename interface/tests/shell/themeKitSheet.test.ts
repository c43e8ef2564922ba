import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { createApp } from "vue";
import PrimeVue from "primevue/config";
import Aura from "@primeuix/themes/aura";

const kBarePseudoElement = /(^|,)\s*::?(before|after)\s*(,|$)/;
const interfaceDir = resolve(dirname(fileURLToPath(import.meta.url)), "../..");

function builtSheetText(): string {
  return execFileSync(process.execPath, ["tools/themeKitSheet.mjs"], { cwd: interfaceDir, encoding: "utf8" });
}

function rulesOf(styles: Iterable<HTMLStyleElement>): CSSRule[] {
  return [...styles].flatMap((style) => [...(style.sheet?.cssRules ?? [])]);
}

function ruleTexts(rules: CSSRule[]): string[] {
  return rules.map((rule) => rule.cssText);
}

function parsedRules(text: string): CSSRule[] {
  const style = document.createElement("style");
  style.textContent = text;
  document.head.append(style);
  const rules = rulesOf([style]);
  style.remove();
  return rules;
}

function rootVariables(rules: CSSRule[]): Map<string, string> {
  const variables = new Map<string, string>();
  for (const rule of rules) {
    if (!(rule instanceof CSSStyleRule) || !rule.selectorText.includes(":root")) continue;
    for (let at = 0; at < rule.style.length; at++) {
      const name = rule.style.item(at);
      if (name.startsWith("--")) variables.set(name, rule.style.getPropertyValue(name));
    }
  }
  return variables;
}

describe("the theme kit's sheet built ahead of time", () => {
  const built = parsedRules(builtSheetText());

  it("holds every rule the kit adds when installed at run time, in order, except its rule for every pseudo-element", () => {
    createApp({}).use(PrimeVue, { theme: { preset: Aura } });
    const installed = rulesOf(document.head.querySelectorAll("style"));
    const kept = installed.filter(
      (rule) => !(rule instanceof CSSStyleRule && kBarePseudoElement.test(rule.selectorText)),
    );

    expect(kept.length).toBeLessThan(installed.length);
    expect(ruleTexts(built)).toEqual(ruleTexts(kept));
    expect(rootVariables(built)).toEqual(rootVariables(installed));
    expect(rootVariables(built).size).toBeGreaterThan(100);
  });

  it("keeps the kit's theme and global rules but not its rule for every pseudo-element", () => {
    const selectors = built.filter((rule) => rule instanceof CSSStyleRule).map((rule) => rule.selectorText);

    expect(selectors.filter((selector) => kBarePseudoElement.test(selector))).toEqual([]);
    expect(selectors).toContain(".pi");
    expect(rootVariables(built).get("--p-primary-color")).toMatch(/var\(--p-primary-500\)/);
    expect(
      built.some((rule) => rule instanceof CSSStyleRule && rule.style.getPropertyValue("color-scheme") === "light"),
    ).toBe(true);
  });

  it("is carried in the built page's head after the page's own style sheet", () => {
    const page = readFileSync(`${interfaceDir}/dist/index.html`, "utf8");
    const sheetAt = page.indexOf(`<style data-theme-kit="">${builtSheetText()}</style>`);

    expect(sheetAt).toBeGreaterThan(page.indexOf('<link rel="stylesheet"'));
    expect(page.indexOf('<link rel="stylesheet"')).toBeGreaterThan(0);
  });
});
