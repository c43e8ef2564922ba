// A large library in the real web view, scrolled down: while the cards of a
// search or of a reload come in, the page stays at least as tall as it ends
// up (or as it was, when the change makes it taller) and the scroll position
// stays where the user left it. Every frame is sampled until the page has
// settled.
import type { WebDriver } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startApp, type App } from "../../support/app";
import { execute, find, openFresh, seedProjects, waitForSchema, whenSettled } from "./flowSupport";

const kProjects = 1000;
const kScrolledTo = 3000;

interface Sample {
  height: number;
  scrollY: number;
}

// Samples the page's height and scroll position in every frame from now on.
async function startSampling(driver: WebDriver): Promise<void> {
  await driver.executeScript(`
    window.__fillSamples = [];
    window.__fillSampling = true;
    const sample = () => {
      if (!window.__fillSampling) return;
      window.__fillSamples.push({ height: document.documentElement.scrollHeight, scrollY: window.scrollY });
      requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);`);
}

async function stopSampling(driver: WebDriver): Promise<Sample[]> {
  return (await driver.executeScript(`
    window.__fillSampling = false;
    window.__fillSamples.push({ height: document.documentElement.scrollHeight, scrollY: window.scrollY });
    return window.__fillSamples;`)) as Sample[];
}

async function pageNow(driver: WebDriver): Promise<Sample> {
  return (await driver.executeScript(
    "return { height: document.documentElement.scrollHeight, scrollY: window.scrollY };",
  )) as Sample;
}

async function windowHeight(driver: WebDriver): Promise<number> {
  return (await driver.executeScript("return window.innerHeight;")) as number;
}

// Sets the search field as a keystroke does, without moving the page to it.
async function search(driver: WebDriver, text: string): Promise<void> {
  await driver.executeScript(
    `const field = document.querySelector(".tarn-search input");
     field.value = arguments[0];
     field.dispatchEvent(new Event("input", { bubbles: true }));`,
    text,
  );
}

// Cards that come within the window's reach are laid out at their own
// height rather than their placeholder's, which moves the page's height by a
// few pixels a row: far less than a window.
function expectSteady(samples: Sample[], before: Sample, after: Sample, windowHeight: number): void {
  const lowest = Math.min(...samples.map((sample) => sample.height));
  expect(lowest, "the page's lowest height while the cards came in").toBeGreaterThan(
    Math.min(before.height, after.height) - windowHeight,
  );
  expect(new Set(samples.map((sample) => sample.scrollY)), "the scroll positions seen").toEqual(
    new Set([before.scrollY]),
  );
}

describe("a large library filling in", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp();
    await waitForSchema(app);
    await seedProjects(
      app,
      Array.from({ length: kProjects }, (_, at) => ({
        name: `Project ${at}`,
        description: at % 4 === 0 ? "" : `Notes on step ${at}: ${"fit, check and note it; ".repeat(at % 4)}`,
        category: ["Apps / Tools", "Garden", "Hardware / Mods", "Music / Guitars", "Workshop"][at % 5],
        status: ["Idea", "Active", "Paused"][at % 3],
        progress: at % 101,
      })),
    );
  });
  afterAll(async () => {
    await app?.close();
  });

  async function openScrolled(driver: WebDriver): Promise<Sample> {
    await openFresh(driver, "/");
    await whenSettled(driver, ".tarn-card", kProjects);
    await driver.executeScript("window.scrollTo(0, arguments[0]);", kScrolledTo);
    await whenSettled(driver, ".tarn-card", kProjects);
    const before = await pageNow(driver);
    expect(before.scrollY).toBe(kScrolledTo);
    return before;
  }

  // "1" keeps the 271 projects whose name holds the digit; emptying the
  // field brings back the rest.
  it.each([
    ["narrows", "", "1", 271],
    ["widens", "1", "", kProjects],
  ])("keeps its height and scroll position while a search %s the cards", async (_case, from, to, cards) => {
    const { driver } = app;
    await openScrolled(driver);
    if (from !== "") {
      await search(driver, from);
      await whenSettled(driver, ".tarn-card", 271);
    }
    const before = await pageNow(driver);
    await startSampling(driver);
    await search(driver, to);
    await whenSettled(driver, ".tarn-card", cards);
    const samples = await stopSampling(driver);
    expect(samples.at(-1)!.scrollY).toBe(kScrolledTo);
    expectSteady(samples, before, samples.at(-1)!, await windowHeight(driver));
  });

  it("keeps its height and scroll position through the reload after a creation", async () => {
    const { driver } = app;
    const before = await openScrolled(driver);
    // Gone from the database behind the screen's back: the reload drops it.
    await execute(app, "DELETE FROM projects WHERE name = 'Project 0'");
    await startSampling(driver);
    // Clicked from the script, as the page would not scroll to them.
    await driver.executeScript('document.querySelector("button.glow-button").click();');
    await find(driver, ".modal-panel");
    await driver.executeScript(`
      const name = document.querySelector('.modal-panel input[placeholder="Name"]');
      name.value = "Fresh Start";
      name.dispatchEvent(new Event("input", { bubbles: true }));
      const buttons = [...document.querySelectorAll(".modal-actions button")];
      buttons.find((button) => button.textContent.trim() === "Create Project").click();`);
    await driver.wait(
      async () =>
        (await driver.executeScript(
          `const names = [...document.querySelectorAll(".tarn-card h3")].map((title) => title.textContent);
           return names.includes("Fresh Start") && !names.includes("Project 0");`,
        )) === true,
      10_000,
      "the new card in and the deleted one gone",
    );
    await whenSettled(driver, ".tarn-card", kProjects);
    const samples = await stopSampling(driver);
    expect(samples.at(-1)!.scrollY).toBe(kScrolledTo);
    expectSteady(samples, before, samples.at(-1)!, await windowHeight(driver));
  });
});
