// The look of every screen in the real web view at the window's default
// width and at the two narrow ones where the layouts fold: computed styles,
// a few pixels where the web view's own drawing could differ from them, and a
// screenshot of each screen for a person to look at.
import { mkdir, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { By, Origin, type WebDriver, type WebElement } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { setWindowSize, startApp, type App } from "../../support/app";
import {
  button,
  computedStyle,
  execute,
  find,
  findByText,
  goTo,
  gridColumns,
  openFresh,
  seedProject,
  takeScreenshot,
  textOf,
  waitForSchema,
} from "../flows/flowSupport";
import { Desktop } from "../../support/desktop";
import { startXvfb, type VirtualDisplay } from "../../support/programs.mjs";
import { readPng, type Picture } from "./pngPixels";

const kArtifacts = process.env.TARNWICK_E2E_ARTIFACTS ?? path.join(os.tmpdir(), "tarnwick-e2e-artifacts");

const kWhite = "rgb(255, 255, 255)";
const kChosenTab = {
  color: kWhite,
  "background-color": "rgb(39, 34, 101)",
  "border-top-color": "rgb(91, 91, 246)",
};
const kOtherTab = { color: "rgb(203, 213, 225)", "background-color": "rgb(17, 24, 36)" };
const kSurfaceBorder = {
  "border-top-style": "solid",
  "border-top-width": "1px",
  "border-top-color": "rgb(39, 49, 66)",
};
const kDeleteAtRest = { "border-top-color": "rgb(127, 29, 29)", color: "rgb(254, 202, 202)" };

const kLongTitle = `Rewire the ${"whole signal chain and ".repeat(12)}test it`;
const kLongPath = `/home/someone/projects/${"very-long-folder-name/".repeat(8)}final schematic.pdf`;

interface Layout {
  width: number;
  // Columns of the library's card grid: "several" where cards sit side by side.
  libraryColumns: "several" | 1;
  formColumns: number;
  taskColumns: number;
  resourceColumns: number;
  actionsDirection: "row" | "column";
}

const kLayouts: Layout[] = [
  {
    width: 1400,
    libraryColumns: "several",
    formColumns: 3,
    taskColumns: 3,
    resourceColumns: 2,
    actionsDirection: "row",
  },
  {
    width: 850,
    libraryColumns: 1,
    formColumns: 3,
    taskColumns: 3,
    resourceColumns: 2,
    actionsDirection: "row",
  },
  {
    width: 700,
    libraryColumns: 1,
    formColumns: 1,
    taskColumns: 1,
    resourceColumns: 1,
    actionsDirection: "column",
  },
];

async function screenshot(driver: WebDriver, width: number, screen: string): Promise<void> {
  await writeFile(path.join(kArtifacts, `${width}-${screen}.png`), await takeScreenshot(driver), "base64");
}

async function picture(driver: WebDriver): Promise<Picture> {
  return readPng(Buffer.from(await takeScreenshot(driver), "base64"));
}

const kFieldFill: [number, number, number] = [0x11, 0x18, 0x24];
const kAccent: [number, number, number] = [0x25, 0x63, 0xeb];

// Within a step or two of a colour: the web view may dither a flat fill.
function expectColour(seen: [number, number, number], expected: [number, number, number], what: string): void {
  const off = Math.max(...seen.map((value, at) => Math.abs(value - expected[at]!)));
  expect(off, `${what}: rgb(${seen.join(", ")}), not rgb(${expected.join(", ")})`).toBeLessThanOrEqual(2);
}

// A choice field is drawn as the other fields are, not by the web view's own
// control: the field colour inside, and once focused the accent border with
// the focus ring round it. Focus shows only while the window has the keyboard
// focus, so the window is given it first (at one width: it is the same rule).
async function expectChoiceDrawnAsField(
  driver: WebDriver,
  choice: WebElement,
  focusOn: Desktop | undefined,
): Promise<void> {
  // Window coordinates, as the screenshot's; WebDriver's own rectangle is the page's.
  const box = (await driver.executeScript(
    `arguments[0].scrollIntoView({ block: "center" });
     const { x, y, height } = arguments[0].getBoundingClientRect();
     return { x, y, height };`,
    choice,
  )) as { x: number; y: number; height: number };
  const left = Math.round(box.x);
  const middle = Math.round(box.y + box.height / 2);
  const atRest = await picture(driver);
  expectColour(atRest.at(left + 5, middle), kFieldFill, "the choice field's fill");
  if (!focusOn) return;

  await focusOn.focusWindow("Tarnwick");
  await driver.wait(async () => (await driver.executeScript("return document.hasFocus();")) === true, 10_000);
  await driver.executeScript("arguments[0].focus();", choice);
  // Past the field's transition of border and shadow (reading the field's
  // animations brings its style up to date, so the transition has begun);
  // the screenshot then waits for a frame drawn after its end.
  await driver.wait(
    async () => (await driver.executeScript("return arguments[0].getAnimations().length === 0;", choice)) === true,
    10_000,
    "the focused field's transition to end",
  );
  const focused = await picture(driver);
  await driver.executeScript("arguments[0].blur();", choice);
  expectColour(focused.at(left, middle), kAccent, "the focused choice field's border");
  expect(focused.at(left - 2, middle), "the focus ring outside the border").not.toEqual(atRest.at(left - 2, middle));
  expectColour(focused.at(left + 5, middle), kFieldFill, "the focused choice field's fill");
}

// Pointer in the top-left corner, over nothing that changes on hover, so every
// colour read is the one at rest.
async function restPointer(driver: WebDriver): Promise<void> {
  await driver.actions().move({ x: 1, y: 1, origin: Origin.VIEWPORT }).perform();
}

async function expectTabs(driver: WebDriver, chosen: string): Promise<void> {
  const tabs = await driver.findElements(By.css("nav.tabs button"));
  expect(tabs).toHaveLength(4);
  for (const tab of tabs) {
    const label = await textOf(tab);
    const style = await computedStyle(driver, tab, ["color", "background-color", "border-top-color"]);
    if (label === chosen) expect(style, label).toEqual(kChosenTab);
    else expect(style, label).toMatchObject(kOtherTab);
  }
}

// Cut off on one line with an ellipsis, as tall as a short line beside it.
async function expectCutOff(driver: WebDriver, element: WebElement, shortLine: WebElement): Promise<void> {
  const style = await computedStyle(driver, element, ["text-overflow", "white-space", "overflow-x"]);
  expect(style).toEqual({ "text-overflow": "ellipsis", "white-space": "nowrap", "overflow-x": "hidden" });
  const [overflows, height, shortHeight] = (await driver.executeScript(
    `const [element, shortLine] = arguments;
     return [element.scrollWidth > element.clientWidth,
             element.getBoundingClientRect().height, shortLine.getBoundingClientRect().height];`,
    element,
    shortLine,
  )) as [boolean, number, number];
  expect(overflows).toBe(true);
  expect(height).toBe(shortHeight);
}

describe("the look of every screen", () => {
  let display: VirtualDisplay;
  let app: App;
  let desktop: Desktop;
  let projectId: number;
  beforeAll(async () => {
    await mkdir(kArtifacts, { recursive: true });
    console.log(`screenshots of the look check: ${kArtifacts}`);
    // A display of its own: a focused field is drawn focused only while the
    // window has the keyboard focus, which another suite's window on a shared
    // display could take at any moment.
    display = await startXvfb();
    app = await startApp({ display: display.display });
    desktop = new Desktop(display.display);
    await waitForSchema(app);
    projectId = await seedProject(app, {
      name: "Valve Amplifier",
      description: "A 5 W single-ended build.",
      progress: 40,
    });
    await execute(app, "INSERT INTO tasks (project_id, title) VALUES (?, ?)", [projectId, kLongTitle]);
    await execute(app, "INSERT INTO tasks (project_id, title) VALUES (?, 'Buy tubes')", [projectId]);
    await execute(
      app,
      "INSERT INTO project_links (project_id, title, url) VALUES (?, 'Datasheet', 'https://example.com/el84')",
      [projectId],
    );
    await execute(
      app,
      "INSERT INTO project_files (project_id, file_path, file_type, caption) VALUES (?, ?, 'file', '')",
      [projectId, kLongPath],
    );
    await execute(
      app,
      "INSERT INTO project_files (project_id, file_path, file_type, caption) VALUES (?, '/tmp/bom.csv', 'file', '')",
      [projectId],
    );
    await execute(
      app,
      "INSERT INTO project_docs (project_id, title, content) VALUES (?, 'Build Notes', 'Chassis drilled.')",
      [projectId],
    );
    await seedProject(app, { name: "Looper Pedal", category: "Music / Guitars", progress: 75 });
    await seedProject(app, {
      name: "Shortwave Radio",
      category: "Hardware / Mods",
      status: "Finished",
      progress: 100,
    });
  });
  afterAll(async () => {
    await app?.close();
    await display?.stop();
  });

  it.each(kLayouts)("lays out every screen at $width px", async (layout) => {
    const { driver } = app;
    const { width } = layout;
    await setWindowSize(driver, width, 900);
    await driver.wait(async () => (await driver.executeScript("return window.innerWidth;")) === width, 10_000);
    expect(await driver.executeScript("return window.innerWidth;")).toBe(width);
    await restPointer(driver);

    await openFresh(driver, "/");
    await findByText(driver, ".tarn-card h3", "Looper Pedal");
    // A card is a surface: the dark border round it, like the panels'.
    const card = await driver.findElement(By.css(".tarn-card"));
    expect(await computedStyle(driver, card, Object.keys(kSurfaceBorder))).toEqual(kSurfaceBorder);
    const cardGrids = await driver.findElements(By.css(".tarn-project-grid"));
    expect(cardGrids.length).toBeGreaterThan(0);
    for (const grid of cardGrids) {
      const columns = await gridColumns(driver, grid);
      expect(columns > 1 ? "several" : columns).toBe(layout.libraryColumns);
    }
    await screenshot(driver, width, "library");

    await goTo(driver, `/projects/${projectId}`);
    const form = await find(driver, ".panel .form-grid");
    expect(await gridColumns(driver, form)).toBe(layout.formColumns);
    // Native parts of the fields (a choice's open list) follow the dark look.
    const choice = await driver.findElement(By.css(".panel .form-grid select"));
    expect((await computedStyle(driver, choice, ["color-scheme"]))["color-scheme"]).toBe("dark");
    await expectChoiceDrawnAsField(driver, choice, layout === kLayouts[0] ? desktop : undefined);
    await expectTabs(driver, "Details");
    const remove = await button(driver, "Delete", ".page-actions");
    expect(await computedStyle(driver, remove, Object.keys(kDeleteAtRest))).toEqual(kDeleteAtRest);
    const actions = await driver.findElement(By.css(".panel-heading .page-actions"));
    expect((await computedStyle(driver, actions, ["flex-direction"]))["flex-direction"]).toBe(layout.actionsDirection);
    if (layout.actionsDirection === "column") {
      // Stretched: each action as wide as its column.
      // eslint-disable-next-line vitest/no-conditional-expect -- a look of the column layout alone; it.each runs that layout
      expect((await remove.getRect()).width).toBe((await actions.getRect()).width);
    }
    await screenshot(driver, width, "project-details");

    await (await button(driver, "Tasks / Todo", "nav.tabs")).click();
    const longTitle = await findByText(driver, ".task-row .task-title", kLongTitle);
    await expectTabs(driver, "Tasks / Todo");
    expect(await gridColumns(driver, await driver.findElement(By.css(".task-form")))).toBe(layout.taskColumns);
    for (const row of await driver.findElements(By.css(".task-row"))) {
      expect(await gridColumns(driver, row)).toBe(layout.taskColumns);
    }
    await expectCutOff(driver, longTitle, await findByText(driver, ".task-row .task-title", "Buy tubes"));
    await screenshot(driver, width, "project-tasks");

    await (await button(driver, "Docs", "nav.tabs")).click();
    await find(driver, ".doc-paper .doc-editor");
    await expectTabs(driver, "Docs");
    await screenshot(driver, width, "project-docs");

    await (await button(driver, "Resources", "nav.tabs")).click();
    const longPath = await findByText(driver, ".resource-path small", kLongPath);
    await expectTabs(driver, "Resources");
    expect(await gridColumns(driver, await driver.findElement(By.css(".resources-layout")))).toBe(
      layout.resourceColumns,
    );
    await expectCutOff(driver, longPath, await findByText(driver, ".resource-path small", "/tmp/bom.csv"));
    await screenshot(driver, width, "project-resources");

    await goTo(driver, "/archive");
    await findByText(driver, ".project-card h3", "Shortwave Radio");
    await screenshot(driver, width, "archive");

    await goTo(driver, "/docs");
    await findByText(driver, ".doc-directory-row h3", "Valve Amplifier");
    await screenshot(driver, width, "docs");

    await goTo(driver, "/settings");
    await findByText(driver, ".settings-panel .resource-item span", "Media");
    await screenshot(driver, width, "settings");
  });
});
