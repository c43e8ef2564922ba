import { describe, expect, it } from "vitest";
import { createApp } from "vue";
import { installThemeKit } from "../../src/themeKit";

function styleRules(): CSSStyleRule[] {
  return [...document.head.querySelectorAll("style")]
    .flatMap((style) => [...(style.sheet?.cssRules ?? [])])
    .filter((rule): rule is CSSStyleRule => rule instanceof CSSStyleRule);
}

describe("installThemeKit", () => {
  it("adds the kit's theme and global rules but not its rule for every pseudo-element", () => {
    installThemeKit(createApp({}));
    const selectors = styleRules().map((rule) => rule.selectorText);

    expect(selectors.filter((selector) => /(^|,)\s*::?(before|after)\s*(,|$)/.test(selector))).toEqual([]);
    expect(selectors).toContain(".pi");
    const variables = styleRules().find((rule) => rule.style.getPropertyValue("--p-primary-color") !== "");
    expect(variables?.selectorText).toMatch(/:root/);
    expect(styleRules().some((rule) => rule.style.getPropertyValue("color-scheme") === "light")).toBe(true);
  });
});
