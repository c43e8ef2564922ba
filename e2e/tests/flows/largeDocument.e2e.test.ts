// A notes document of megabytes, pasted from the clipboard into the project's
// document with the keyboard, saved and read back after a reload: the page
// shows it whole. The figures of each save go to the log: how long the paste,
// the save and the reload took, the longest frame meanwhile, the CPU time of
// the window's main thread and the peak memory of the window's processes.
import { readFile, writeFile } from "node:fs/promises";
import { By, type WebDriver } from "selenium-webdriver";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { startApp, type App } from "../../support/app";
import { Desktop } from "../../support/desktop";
import { peakResident, processesOf } from "../../support/memory";
import { startXvfb, type VirtualDisplay } from "../../support/programs.mjs";
import { button, find, openFresh, seedProject, waitForSchema, waitUntil } from "./flowSupport";

const kMegabyte = 1_000_000;
// A paste or a reload of megabytes takes the web view seconds on a busy machine.
const kLargeWaitMs = 120_000;

interface DocumentShown {
  length: number;
  hash: string;
}

// Made in the page, so that WebDriver carries none of it: numbered lines of
// prose with a letter outside ASCII in each, filled with "x" to exactly bytes
// bytes of UTF-8. The length in UTF-16 units and an FNV-1a hash of them.
const kMakeDocument = `
  window.__documentOf = (bytes) => {
    const lines = [];
    let size = 0;
    for (let n = 1; size < bytes; n++) {
      const line = "Page " + n + ": the case is cut, the panel drilled, the wiring checked; Ünit " + (n % 97) + " ok.\\n";
      lines.push(line);
      size += line.length + 1;
    }
    let text = lines.join("");
    while (new TextEncoder().encode(text).length > bytes) text = text.slice(0, -1);
    return text + "x".repeat(bytes - new TextEncoder().encode(text).length);
  };
  window.__shown = (text) => {
    let hash = 0x811c9dc5;
    for (let i = 0; i < text.length; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193) >>> 0;
    return { length: text.length, hash: hash.toString(16) };
  };`;

// Notes every frame's start from now on; the longest gap between two.
const kWatchFrames = `
  window.__frames = { last: performance.now(), longest: 0 };
  const step = (now) => {
    const frames = window.__frames;
    if (!frames) return;
    frames.longest = Math.max(frames.longest, now - frames.last);
    frames.last = now;
    requestAnimationFrame(step);
  };
  requestAnimationFrame(step);`;

async function longestFrame(driver: WebDriver): Promise<number> {
  return driver.executeScript("const f = window.__frames; window.__frames = null; return f ? f.longest : 0;");
}

// The CPU time a thread has used, in milliseconds (clock ticks of 10 ms).
async function threadCpuMs(pid: number, tid: number): Promise<number> {
  const stat = await readFile(`/proc/${pid}/task/${tid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (Number(fields[11]) + Number(fields[12])) * 10;
}

async function residentNow(pid: number): Promise<number> {
  const match = /^VmRSS:\s+(\d+) kB$/m.exec(await readFile(`/proc/${pid}/status`, "utf8"));
  return match?.[1] ? Number(match[1]) * 1024 : Number.NaN;
}

async function documentShown(driver: WebDriver): Promise<DocumentShown> {
  return driver.executeScript(`return window.__shown(document.querySelector(".doc-paper .doc-editor").value);`);
}

async function waitForDocumentLength(driver: WebDriver, what: string, length: number): Promise<void> {
  await driver.wait(
    async () =>
      (await driver.executeScript(`return document.querySelector(".doc-paper .doc-editor")?.value.length;`)) === length,
    kLargeWaitMs,
    what,
  );
}

describe("a pasted document of megabytes", () => {
  let display: VirtualDisplay;
  let app: App | undefined;
  let desktop: Desktop;

  beforeAll(async () => {
    display = await startXvfb();
    desktop = new Desktop(display.display);
  });
  // A window of its own for each size, so that its peak memory is that size's.
  beforeEach(async () => {
    app = await startApp({ display: display.display });
    await desktop.focusWindow("Tarnwick");
    await waitForSchema(app);
  });
  afterEach(async () => {
    await app?.close();
    app = undefined;
  });
  afterAll(async () => {
    await display?.stop();
  });

  it.each([1, 4, 8])("of %i MB is saved and shown whole after a reload", { timeout: 300_000 }, async (megabytes) => {
    if (!app) throw new Error("the program did not start");
    const { driver } = app;
    const bytes = megabytes * kMegabyte;
    const id = await seedProject(app, { name: `Notes of ${megabytes} MB` });
    const route = `/projects/${id}`;
    await openFresh(driver, route);
    await (await button(driver, "Docs", "nav.tabs")).click();
    const editor = await find(driver, ".doc-paper .doc-editor");
    await driver.executeScript(kMakeDocument);

    // The text goes onto the clipboard as a user copies it: selected in a
    // field of its own and copied with the keyboard.
    const made: DocumentShown = await driver.executeScript(
      `const source = document.createElement("textarea");
       source.id = "clipboard-source";
       source.value = window.__documentOf(arguments[0]);
       document.body.appendChild(source);
       source.focus();
       source.select();
       return window.__shown(source.value);`,
      bytes,
    );
    await desktop.press("ctrl+c");
    await driver.executeScript(`document.getElementById("clipboard-source").remove();`);

    const { host, web } = await processesOf(app);
    const figures: string[] = [];
    // Runs one step of the user's and notes what it cost: its time, the
    // longest frame, the window's main-thread CPU time and the peak resident
    // memory of the window and of its web processes (reset before the step).
    const measured = async (step: string, action: () => Promise<void>) => {
      for (const pid of [host, ...web]) await writeFile(`/proc/${pid}/clear_refs`, "5");
      const resident = (await Promise.all([host, ...web].map(residentNow))).map((b) => Math.round(b / 2 ** 20));
      await driver.executeScript(kWatchFrames);
      const cpu = await threadCpuMs(host, host);
      const start = Date.now();
      await action();
      const took = Date.now() - start;
      const frame = await longestFrame(driver);
      const mainThread = (await threadCpuMs(host, host)) - cpu;
      const peaks = (await Promise.all([host, ...web].map(peakResident))).map((b) => Math.round(b / 2 ** 20));
      figures.push(
        `${step} ${took} ms, longest frame ${frame.toFixed(0)} ms, window main thread ${mainThread} ms CPU, ` +
          `peak MiB window ${resident[0]} -> ${peaks[0]}, its children ${resident.slice(1).join("/")} -> ` +
          `${peaks.slice(1).join("/")}`,
      );
    };

    await editor.click();
    await measured("paste", async () => {
      await desktop.press("ctrl+v");
      await waitForDocumentLength(driver, "the pasted document", made.length);
    });
    expect(await documentShown(driver)).toEqual(made);

    const save = await button(driver, "Save", ".doc-editor-header");
    // The caret at the end of the text has scrolled the page under the top bar.
    await driver.executeScript(`arguments[0].scrollIntoView({ block: "center" });`, save);
    await measured('save to "Saved"', async () => {
      await save.click();
      await waitUntil(driver, "the label Saved", async () =>
        (await save.getAttribute("textContent"))?.trim() === "Saved" ? true : null,
      );
    });
    const stored = await app.dbQuery(
      "SELECT length(CAST(content AS BLOB)) AS bytes FROM project_docs WHERE project_id = ?",
      [id],
    );
    expect(stored).toEqual([{ bytes }]);

    await measured("reload to the document shown", async () => {
      await openFresh(driver, route);
      // The frames of the new page, from its first moment WebDriver can reach.
      await driver.executeScript(kWatchFrames);
      await (await button(driver, "Docs", "nav.tabs")).click();
      await waitForDocumentLength(driver, "the document after the reload", made.length);
    });
    await driver.executeScript(kMakeDocument);
    expect(await documentShown(driver)).toEqual(made);
    expect(await driver.findElement(By.css(".doc-paper .doc-title-input")).getAttribute("value")).toBe("Project Notes");
    console.log(`${megabytes} MB: ${figures.join("; ")}`);
  });
});
