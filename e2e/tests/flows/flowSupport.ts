// Steps the flow and look tests share: seeding rows through the page's own SQL
// bridge, moving between screens, filling fields and reading what the web view
// computed.
import { writeFile } from "node:fs/promises";
import { crc32, deflateSync } from "node:zlib";
import { By, until, type WebDriver, type WebElement } from "selenium-webdriver";
import { kDatabase, type App } from "../../support/app";
import { waitFor } from "../../support/programs.mjs";
import { projectsInsert, type ProjectRow } from "../../support/projectRows.mjs";

export const kWaitMs = 10_000;

// The library runs the schema step when it mounts; nothing can be seeded
// before its tables and default categories are there.
export async function waitForSchema(app: App): Promise<void> {
  await waitFor(
    "the schema step of the library",
    async () => {
      const rows = await app.dbQuery("SELECT COUNT(*) AS count FROM categories");
      return Number(rows[0]?.count) >= 8 ? true : undefined;
    },
    kWaitMs,
  );
}

// One statement through the page bridge, on the page's own database handle;
// the id of the row it inserted.
export async function execute(app: App, query: string, values: unknown[] = []): Promise<number> {
  const loaded = await app.invoke("plugin:sql|load", { db: kDatabase });
  if ("err" in loaded) throw new Error(String(loaded.err));
  const answer = await app.invoke("plugin:sql|execute", { db: kDatabase, query, values });
  if ("err" in answer) throw new Error(String(answer.err));
  const [, lastInsertId] = answer.ok as [number, number];
  return lastInsertId;
}

export interface SeedProject {
  name: string;
  category?: string;
  status?: string;
  description?: string;
  progress?: number;
}

// Every field the library's form stores, as it stores them.
function projectRow(project: SeedProject): ProjectRow {
  return {
    name: project.name,
    description: project.description ?? "",
    category: project.category ?? "Apps / Tools",
    status: project.status ?? "Idea",
    priority: "Normal",
    progress: project.progress ?? 0,
    cover_image_path: "",
  };
}

export async function seedProject(app: App, project: SeedProject): Promise<number> {
  const { query, values } = projectsInsert([projectRow(project)]);
  return execute(app, query, values);
}

// Many projects in one statement, as a large library is made quickly.
export async function seedProjects(app: App, projects: readonly SeedProject[]): Promise<void> {
  const { query, values } = projectsInsert(projects.map(projectRow));
  await execute(app, query, values);
}

// Polls the database until the query answers rows that satisfy the check;
// the last rows read.
export async function waitForRows(
  app: App,
  what: string,
  query: string,
  values: unknown[],
  satisfied: (rows: Record<string, unknown>[]) => boolean,
): Promise<Record<string, unknown>[]> {
  return waitFor(
    what,
    async () => {
      const rows = await app.dbQuery(query, values);
      return satisfied(rows) ? rows : undefined;
    },
    kWaitMs,
  );
}

// Changes the route the way a router link does: no page load, the screen of
// the new route mounts afresh.
export async function goTo(driver: WebDriver, route: string): Promise<void> {
  await driver.executeScript("window.location.hash = arguments[0];", `#${route}`);
  await driver.wait(
    async () => (await driver.executeScript("return window.location.hash;")) === `#${route}`,
    kWaitMs,
    `the route ${route}`,
  );
}

// The first value the attempt gives that is not null, polled in the page.
export async function waitUntil<T>(driver: WebDriver, what: string, attempt: () => Promise<T | null>): Promise<T> {
  const value = await driver.wait(attempt, kWaitMs, what);
  if (value === null) throw new Error(`${what} did not happen`);
  return value;
}

export async function find(driver: WebDriver, css: string): Promise<WebElement> {
  return driver.wait(until.elementLocated(By.css(css)), kWaitMs, `an element ${css}`);
}

// What an element holds as text, trimmed. WebDriver's own visible text leaves
// out the text of some grid containers (the library thumbnail's initials), so
// the tests read the DOM's.
export async function textOf(element: WebElement): Promise<string> {
  return ((await element.getAttribute("textContent")) ?? "").trim();
}

// The first element under the selector whose text is the given one.
export async function findByText(driver: WebDriver, css: string, text: string): Promise<WebElement> {
  return waitUntil(driver, `${css} with the text "${text}"`, async () => {
    for (const candidate of await driver.findElements(By.css(css))) {
      if ((await textOf(candidate)) === text) return candidate;
    }
    return null;
  });
}

export async function button(driver: WebDriver, text: string, within = ""): Promise<WebElement> {
  return findByText(driver, `${within} button`.trim(), text);
}

export async function waitForText(driver: WebDriver, element: WebElement, text: string): Promise<void> {
  await driver.wait(async () => (await textOf(element)) === text, kWaitMs, `the text "${text}"`);
}

// Fresh screens at the route, as after the web view's reload key: every screen
// loads what it shows again, including rows seeded since it last loaded.
export async function openFresh(driver: WebDriver, route: string): Promise<void> {
  await goTo(driver, route);
  await driver.navigate().refresh();
  await find(driver, ".topbar");
}

export async function typeInto(element: WebElement, text: string): Promise<void> {
  await element.clear();
  await element.sendKeys(text);
}

export async function chooseOption(select: WebElement, value: string): Promise<void> {
  await select.findElement(By.css(`option[value="${value}"]`)).click();
}

// The page's confirm() is the dialog bridge's question; wrapping it records
// each question with the answer it settled on, so a test can tell when a "no"
// has been dealt with.
export async function recordQuestions(driver: WebDriver): Promise<void> {
  await driver.executeScript(`
    const ask = window.confirm;
    window.__askedQuestions = [];
    window.confirm = (message) => {
      const answer = Promise.resolve(ask(message));
      answer.then((value) => window.__askedQuestions.push({ message, answer: value }));
      return answer;
    };`);
}

export interface AskedQuestion {
  message: string;
  answer: unknown;
}

export async function waitForQuestions(driver: WebDriver, count: number): Promise<AskedQuestion[]> {
  return waitUntil(driver, `${count} answered questions`, async () => {
    const asked = (await driver.executeScript("return window.__askedQuestions;")) as AskedQuestion[];
    return asked.length >= count ? asked : null;
  });
}

// Computed values, as the style sheet and the web view resolved them.
export async function computedStyle(
  driver: WebDriver,
  element: WebElement,
  properties: string[],
): Promise<Record<string, string>> {
  return driver.executeScript(
    `const [element, properties] = arguments;
     const style = getComputedStyle(element);
     return Object.fromEntries(properties.map((name) => [name, style.getPropertyValue(name)]));`,
    element,
    properties,
  );
}

// The number of column tracks the grid resolved to.
export async function gridColumns(driver: WebDriver, element: WebElement): Promise<number> {
  const { "grid-template-columns": columns } = await computedStyle(driver, element, ["grid-template-columns"]);
  if (columns === undefined || columns === "none") return 0;
  return columns.trim().split(/\s+/).length;
}

// A real PNG of one colour, written by hand so the test needs no image tool.
export async function writePng(
  file: string,
  width: number,
  height: number,
  rgb: [number, number, number],
): Promise<void> {
  const chunk = (type: string, data: Buffer) => {
    const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const check = Buffer.alloc(4);
    check.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, check]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.writeUInt8(8, 8); // bits per sample
  header.writeUInt8(2, 9); // truecolour
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 3)]);
  for (let x = 0; x < width; x++) row.set(rgb, 1 + x * 3);
  const pixels = Buffer.concat(Array.from({ length: height }, () => row));
  await writeFile(
    file,
    Buffer.concat([
      Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
      chunk("IHDR", header),
      chunk("IDAT", deflateSync(pixels)),
      chunk("IEND", Buffer.alloc(0)),
    ]),
  );
}

// The width the picture decoded to, once it has loaded; 0 for a broken one.
export async function loadedWidth(driver: WebDriver, image: WebElement): Promise<number> {
  const loaded = await waitUntil(
    driver,
    "the picture to load",
    async () =>
      (await driver.executeScript(
        "const image = arguments[0]; return image.complete ? { width: image.naturalWidth } : null;",
        image,
      )) as { width: number } | null,
  );
  return loaded.width;
}

// A PNG of the viewport, base64-encoded. WebKitWebDriver answers a screenshot
// only after the web view presents its next frame, and a page at rest presents
// none, so a dot of next to no ink in the corner changes on every frame while
// the picture is taken.
export async function takeScreenshot(driver: WebDriver): Promise<string> {
  await driver.executeScript(`
    const dot = document.createElement("div");
    dot.id = "screenshot-frame-nudge";
    dot.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;z-index:99;pointer-events:none";
    document.body.appendChild(dot);
    let frame = 0;
    const step = () => {
      if (!dot.isConnected) return;
      frame += 1;
      dot.style.background = frame % 2 ? "rgba(0, 0, 0, 0.01)" : "rgba(0, 0, 0, 0.02)";
      requestAnimationFrame(step);
    };
    step();`);
  try {
    return await driver.takeScreenshot();
  } finally {
    await driver.executeScript('document.getElementById("screenshot-frame-nudge")?.remove();');
  }
}

// Resolves once the page holds `count` elements under the selector and five
// frames in a row have changed neither the DOM nor the page's height.
export async function whenSettled(driver: WebDriver, selector: string, count: number): Promise<void> {
  const outcome = (await driver.executeAsyncScript(
    `const [selector, count, done] = arguments;
     let quiet = 0;
     let height = -1;
     const observer = new MutationObserver(() => { quiet = 0; });
     observer.observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true });
     const started = performance.now();
     const step = () => {
       const now = document.documentElement.scrollHeight;
       const counted = document.querySelectorAll(selector).length;
       if (counted !== count || now !== height) quiet = 0;
       else quiet += 1;
       height = now;
       if (quiet >= 5) { observer.disconnect(); done({ height }); return; }
       if (performance.now() - started > ${kWaitMs * 2}) {
         observer.disconnect();
         done({ error: counted + " of them, the page " + now + " px high" });
         return;
       }
       requestAnimationFrame(step);
     };
     requestAnimationFrame(step);`,
    selector,
    count,
  )) as { height?: number; error?: string };
  if (outcome.error !== undefined)
    throw new Error(`the page did not settle with ${count} ${selector}: ${outcome.error}`);
}
