import type { App } from "vue";
import PrimeVue from "primevue/config";
import Aura from "@primeuix/themes/aura";

// Matches a selector list that names a bare ::before or ::after, as the kit's
// "*, ::before, ::after" does.
const kBarePseudoElement = /(^|,)\s*::?(before|after)\s*(?=,|$)/;

// Installs the kit for its theme alone. Its global style also sizes every
// ::before and ::after; the page's own sheet sizes every element already and
// no pseudo-element of the page has a box to size, yet that rule makes the web
// view work out both pseudo-elements of every element it styles, the largest
// share of styling a large library. The kit's other rules and variables stay.
export function installThemeKit(app: App, doc: Document = document): void {
  app.use(PrimeVue, { theme: { preset: Aura } });
  for (const style of doc.head.querySelectorAll("style")) {
    const sheet = style.sheet;
    if (!sheet) continue;
    for (let at = sheet.cssRules.length - 1; at >= 0; at--) {
      const rule = sheet.cssRules[at];
      if (rule instanceof CSSStyleRule && kBarePseudoElement.test(rule.selectorText)) sheet.deleteRule(at);
    }
  }
}
