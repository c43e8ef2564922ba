// The web view's own browser keys, pressed on the keyboard: reload, back and
// forward through the page's routes, find, and print.
import { By, until } from "selenium-webdriver";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { App } from "../support/app";
import type { Desktop } from "../support/desktop";
import { startAppOnOwnDisplay, type OnOwnDisplay } from "../support/own-display";
import { waitFor } from "../support/programs.mjs";

const kContentHeight = 900;

describe("the browser keys", () => {
  let run: OnOwnDisplay;
  let app: App;
  let desktop: Desktop;

  beforeAll(async () => {
    run = await startAppOnOwnDisplay();
    ({ app, desktop } = run);
  });
  afterAll(async () => {
    await run?.close();
  });

  const script = <T>(code: string, ...args: unknown[]) => app.driver.executeScript<T>(code, ...args);
  const route = () => script<string>("return location.hash");
  const waitForRoute = (hash: string) =>
    waitFor(`the route ${hash}`, async () => ((await route()) === hash ? true : undefined), 10_000);
  const clickTopLink = async (text: string) => {
    await (
      await app.driver.findElement(By.xpath(`//nav[contains(@class,'topbar-nav')]//a[normalize-space()='${text}']`))
    ).click();
  };

  // Presses each chord and waits for what it leads to before the next.
  const pressInTurn = async (
    steps: [chord: string, outcome: string][],
    reached: (outcome: string) => Promise<unknown>,
  ) => {
    for (const [chord, outcome] of steps) {
      await desktop.press(chord);
      await reached(outcome);
    }
  };

  beforeEach(async () => {
    await script("location.hash = '#/'");
    await app.driver.wait(until.elementLocated(By.css(".tarn-search")), 10_000);
  });

  it.each(["F5", "ctrl+r"])("%s reloads the page at the route it shows", async (chord) => {
    await clickTopLink("Archive");
    await waitForRoute("#/archive");
    await script("window.__beforeReload = true");

    await desktop.press(chord);
    await waitFor(
      "the page to load again",
      async () =>
        (await script<boolean>("return window.__beforeReload === undefined && !!document.querySelector('.topbar')"))
          ? true
          : undefined,
      15_000,
    );
    expect(await route()).toBe("#/archive");
  });

  it("steps back and forward through the routes with Alt+Left and Alt+Right, without a reload", async () => {
    await clickTopLink("Archive");
    await waitForRoute("#/archive");
    await clickTopLink("Settings");
    await waitForRoute("#/settings");
    await script("window.__sameDocument = true");

    await pressInTurn(
      [
        ["alt+Left", "#/archive"],
        ["alt+Left", "#/"],
        ["alt+Right", "#/archive"],
      ],
      waitForRoute,
    );
    expect(await script<boolean>("return window.__sameDocument === true")).toBe(true);
  });

  it("finds text with Ctrl+F, moves between matches with F3, Shift+F3 and Ctrl+G, and closes the bar with Escape", async () => {
    await script(`
      for (const id of ["first-match", "second-match"]) {
        const line = document.createElement("p");
        line.id = id;
        line.textContent = "quokka";
        document.querySelector(".tarn-search").after(line);
      }`);
    const matchedLine = () =>
      script<string | null>(
        "const node = getSelection().anchorNode; return node && String(getSelection()) === 'quokka' ? node.parentElement.id : null",
      );
    const waitForMatch = (id: string) =>
      waitFor(`the match in ${id}`, async () => ((await matchedLine()) === id ? true : undefined), 10_000);
    expect(await script<number>("return innerHeight")).toBe(kContentHeight);

    await desktop.press("ctrl+f");
    // The bar takes its room from the web view while it is open.
    await waitFor(
      "the find bar to open",
      async () => ((await script<number>("return innerHeight")) < kContentHeight ? true : undefined),
      10_000,
    );
    await desktop.type("QUOKKA");
    // The lines were added after the search field, the second right behind it.
    await waitForMatch("second-match");
    await pressInTurn(
      [
        ["F3", "first-match"],
        ["shift+F3", "second-match"],
        ["ctrl+g", "first-match"],
      ],
      waitForMatch,
    );

    await desktop.press("Escape");
    await waitFor(
      "the find bar to close",
      async () => ((await script<number>("return innerHeight")) === kContentHeight ? true : undefined),
      10_000,
    );
  });

  it("opens the print dialog with Ctrl+P over a page that goes on answering, and Escape cancels it", async () => {
    expect(await desktop.windowTitles()).toEqual(["Tarnwick"]);
    await desktop.press("ctrl+p");
    const titles = await waitFor(
      "the print dialog",
      async () => {
        const shown = await desktop.windowTitles();
        return shown.length === 2 ? shown : undefined;
      },
      15_000,
    );
    expect(titles).toContain("Tarnwick");
    expect(await script<number>("return 1 + 1")).toBe(2);

    await desktop.press("Escape");
    await waitFor(
      "the print dialog to close",
      async () => ((await desktop.windowTitles()).length === 1 ? true : undefined),
      15_000,
    );
    // The keys are the main window's again.
    await desktop.focusWindow("Tarnwick");
  });
});
