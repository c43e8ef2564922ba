// Pages taller than the window: the dark page's two glows are its
// background, sized to the whole page and scrolling with it. Each screenshot
// is held against the same page with that background written out in a rule
// of the test's own (the sheet's values, on the body, nothing else drawn
// behind the page), so any other way of drawing the glow shows as pixels
// that differ.
import type { WebDriver } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startApp, type App } from "../../support/app";
import { startXvfb, type VirtualDisplay } from "../../support/programs.mjs";
import { goTo, openFresh, seedProjects, takeScreenshot, waitForSchema, whenSettled } from "../flows/flowSupport";
import { readPng, type Picture } from "./pngPixels";

const kReferenceBackground = `
  html body {
    background:
      radial-gradient(circle at 18% 0%, rgba(75, 96, 255, 0.18), transparent 28%),
      radial-gradient(circle at 100% 12%, rgba(20, 184, 166, 0.08), transparent 26%),
      #080d15 !important;
  }
  html body::before,
  html body::after {
    content: none !important;
  }`;

const kCategories = [
  "Apps / Tools",
  "Art / Drawing",
  "Hardware / Mods",
  "Music / Guitars",
  "Website / Brand",
  "Garden",
  "Workshop",
  "Reading",
];

// Descriptions of one to several lines, so the cards are not all alike.
function description(at: number): string {
  return at % 3 === 0 ? "" : `Step ${at}: ${"measure, cut and fit the next part; ".repeat(at % 5)}done.`;
}

async function seed(app: App, count: number, status: (at: number) => string, first: number): Promise<void> {
  await seedProjects(
    app,
    Array.from({ length: count }, (_, at) => ({
      name: `Project ${first + at}`,
      description: description(first + at),
      category: kCategories[(first + at) % kCategories.length],
      status: status(at),
      progress: (first + at) % 101,
    })),
  );
}

async function scrollTo(driver: WebDriver, selector: string, cards: number, top: number | "end"): Promise<number> {
  await driver.executeScript(
    "window.scrollTo(0, arguments[0] === 'end' ? document.documentElement.scrollHeight : arguments[0]);",
    top,
  );
  await whenSettled(driver, selector, cards);
  return (await driver.executeScript("return window.scrollY;")) as number;
}

// The window once two screenshots in a row agree: on a loaded machine the
// web view may present a frame before every part of it has been painted.
async function picture(driver: WebDriver): Promise<Picture> {
  let last = readPng(Buffer.from(await takeScreenshot(driver), "base64"));
  for (let attempt = 0; attempt < 10; attempt++) {
    const next = readPng(Buffer.from(await takeScreenshot(driver), "base64"));
    if (differingShare(last, next) === 0) return next;
    last = next;
  }
  throw new Error("the window did not come to rest in ten screenshots");
}

// The page as it draws itself, and again with the reference background.
async function againstReference(driver: WebDriver): Promise<{ drawn: Picture; reference: Picture }> {
  const drawn = await picture(driver);
  await driver.executeScript(
    `const style = document.createElement("style");
     style.id = "reference-background";
     style.textContent = arguments[0];
     document.head.appendChild(style);`,
    kReferenceBackground,
  );
  try {
    return { drawn, reference: await picture(driver) };
  } finally {
    await driver.executeScript('document.getElementById("reference-background")?.remove();');
  }
}

// The web view's overlay scroll bar, drawn over the page's right edge, shows
// and fades with scrolling and with changes of the page: not the page's own
// drawing.
const kScrollBarWidth = 16;

// The share of pixels that differ by more than two levels in some channel,
// leaving out the screenshot's one-pixel nudge in the top-left corner and the
// scroll bar's strip.
function differingShare(drawn: Picture, reference: Picture): number {
  expect([drawn.width, drawn.height]).toEqual([reference.width, reference.height]);
  let differing = 0;
  for (let y = 0; y < drawn.height; y++) {
    for (let x = 0; x < drawn.width - kScrollBarWidth; x++) {
      if (x === 0 && y === 0) continue;
      const a = drawn.at(x, y);
      const b = reference.at(x, y);
      if (Math.max(...a.map((value, channel) => Math.abs(value - b[channel]!))) > 2) differing += 1;
    }
  }
  return differing / (drawn.width * drawn.height);
}

describe("the glow of pages taller than the window", () => {
  let display: VirtualDisplay;
  let app: App;
  beforeAll(async () => {
    display = await startXvfb();
    app = await startApp({ display: display.display });
    await waitForSchema(app);
    const active = ["Idea", "Active", "Paused"];
    const archived = ["Finished", "Abandoned", "Archived"];
    await seed(app, 300, (at) => active[at % 3]!, 0);
    await seed(app, 100, (at) => archived[at % 3]!, 300);
  });
  afterAll(async () => {
    await app?.close();
    await display?.stop();
  });

  it.each([0, 2000, "end"] as const)("draws the library of 300 projects scrolled to %s", async (top) => {
    const { driver } = app;
    await openFresh(driver, "/");
    await whenSettled(driver, ".tarn-card", 300);
    expect(await scrollTo(driver, ".tarn-card", 300, top)).toBeGreaterThanOrEqual(top === "end" ? 2000 : top);
    const { drawn, reference } = await againstReference(driver);
    expect(differingShare(drawn, reference)).toBe(0);
  });

  it("draws the archive of 100 archived projects", async () => {
    const { driver } = app;
    await goTo(driver, "/archive");
    await whenSettled(driver, ".project-card", 100);
    for (const top of [0, "end"] as const) {
      await scrollTo(driver, ".project-card", 100, top);
      const { drawn, reference } = await againstReference(driver);
      expect(differingShare(drawn, reference), `scrolled to ${top}`).toBe(0);
    }
  });
});
