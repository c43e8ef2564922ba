// Prints the style text the theme kit adds to a page when installed with the
// Aura preset, so that the page can carry it as a static sheet instead of
// running the kit's theme engine on every start. The kit is run here, at build
// time, in a document of happy-dom's: its engine only writes <style> elements
// into the head, and whatever it writes is what the page receives.
//
// Run by the interface build (vite.config.ts) and by the test that holds the
// result against the kit installed at run time.
import { Window } from "happy-dom";

// The kit's global style also sizes every ::before and ::after. The page's
// own sheet sizes every element already and no pseudo-element of the page has
// a box to size, yet that rule makes the web view work out both
// pseudo-elements of every element it styles, the largest share of styling a
// large library. The kit's other rules and variables stay.
const kBarePseudoElementRule = /(^|[{}])\s*([^{}@]+)\{[^{}]*\}/g;
const kBarePseudoElement = /(^|,)\s*::?(before|after)\s*(?=,|$)/;

function withoutBarePseudoElementRules(text) {
  return text.replace(kBarePseudoElementRule, (rule, before, selectors) =>
    kBarePseudoElement.test(selectors.trim()) ? before : rule,
  );
}

async function kitStyleText() {
  const window = new Window({ url: "tarnwick://localhost/" });
  // The kit looks for the document through the global window.
  globalThis.window = window;
  globalThis.document = window.document;
  const { createApp } = await import("vue");
  const { default: PrimeVue } = await import("primevue/config");
  const { default: Aura } = await import("@primeuix/themes/aura");
  createApp({}).use(PrimeVue, { theme: { preset: Aura } });
  const texts = [...window.document.head.querySelectorAll("style")].map((style) => style.textContent ?? "");
  if (texts.length === 0) throw new Error("the theme kit added no style to the document");
  await window.happyDOM.close();
  return texts.map(withoutBarePseudoElementRules).join("\n");
}

process.stdout.write(await kitStyleText());
