// The project detail screen in the real web view, one project per test on one
// shared program: details and cover, deletion behind the native question,
// tasks, the document, and the resources with their file-explorer launches.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { By, type WebDriver, type WebElement } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startApp, type App } from "../../support/app";
import { waitFor } from "../../support/programs.mjs";
import {
  button,
  chooseOption,
  execute,
  find,
  findByText,
  loadedWidth,
  openFresh,
  recordQuestions,
  seedProject,
  textOf,
  typeInto,
  waitForQuestions,
  waitForRows,
  waitForSchema,
  waitForText,
  waitUntil,
  writePng,
} from "./flowSupport";

// How far two stamps of the page's clock may fall short of the time between
// the moments they stand for.
const kPageClockSlackMs = 5;
// How late a busy machine may run a page timer.
const kLateTimerMs = 2_500;

const kChildTables = ["tasks", "project_logs", "project_docs", "project_files", "project_links", "project_costs"];

async function openProject(driver: WebDriver, id: number): Promise<void> {
  await openFresh(driver, `/projects/${id}`);
  await find(driver, ".page-header h1");
}

async function openTab(driver: WebDriver, label: string): Promise<void> {
  await (await button(driver, label, "nav.tabs")).click();
}

async function libraryCard(driver: WebDriver, name: string): Promise<WebElement> {
  const title = await findByText(driver, ".tarn-card h3", name);
  return title.findElement(By.xpath("ancestor::article[contains(@class, 'tarn-card')]"));
}

async function projectRow(app: App, id: number): Promise<Record<string, unknown> | undefined> {
  return (await app.dbQuery("SELECT * FROM projects WHERE id = ?", [id]))[0];
}

interface TextChange {
  text: string;
  // performance.now() in the page when the element showed the text.
  at: number;
}

// From now on, every text the element shows is noted with the page's own
// clock as the page draws it, so when a page timer ran does not hang on how
// soon the test looks.
async function recordTextChanges(driver: WebDriver, element: WebElement): Promise<void> {
  await driver.executeScript(
    `const element = arguments[0];
     const changes = [];
     let shown = element.textContent.trim();
     new MutationObserver(() => {
       const text = element.textContent.trim();
       if (text === shown) return;
       shown = text;
       changes.push({ text, at: performance.now() });
     }).observe(element, { subtree: true, childList: true, characterData: true });
     window.__textChanges = changes;`,
    element,
  );
}

async function waitForTextChanges(driver: WebDriver, count: number): Promise<TextChange[]> {
  return waitUntil(driver, `${count} text changes`, async () => {
    const changes = (await driver.executeScript("return window.__textChanges;")) as TextChange[];
    return changes.length >= count ? changes : null;
  });
}

describe("the project detail screen", () => {
  let app: App;
  let scratch: string;
  beforeAll(async () => {
    app = await startApp();
    await waitForSchema(app);
    // Outside the run's Pictures folder: only the picker's grant lets the
    // web view show what lies here.
    scratch = await mkdtemp(path.join(os.tmpdir(), "tarnwick-flows-"));
  });
  afterAll(async () => {
    await app?.close();
    if (scratch) await rm(scratch, { recursive: true, force: true });
  });

  it("opens from its library card and saves the details, the header following the typing", async () => {
    const { driver } = app;
    const id = await seedProject(app, { name: "Amp Restoration" });
    // An old stamp, so the save's new one shows within the same second.
    await execute(app, "UPDATE projects SET updated_at = '2000-01-01 00:00:00' WHERE id = ?", [id]);

    await openFresh(driver, "/");
    await (await libraryCard(driver, "Amp Restoration")).findElement(By.css("a.tarn-card-main")).click();
    const heading = await find(driver, ".page-header h1");
    await waitForText(driver, heading, "Amp Restoration");
    expect(await driver.executeScript("return window.location.hash;")).toBe(`#/projects/${id}`);
    const eyebrow = await driver.findElement(By.css(".page-header .eyebrow"));
    expect(await textOf(eyebrow)).toBe("Apps / Tools");

    const form = await find(driver, ".panel .form-grid");
    const [category, status, priority] = await form.findElements(By.css("select"));
    await typeInto(await form.findElement(By.css('input[placeholder="Name"]')), "Amp Restoration Mk II");
    await waitForText(driver, heading, "Amp Restoration Mk II");
    await chooseOption(category!, "");
    await waitForText(driver, eyebrow, "Project");
    await chooseOption(category!, "Music / Guitars");
    await waitForText(driver, eyebrow, "Music / Guitars");
    await typeInto(await form.findElement(By.css('textarea[placeholder="Description"]')), "New tubes, new caps.");
    await chooseOption(status!, "Active");
    await chooseOption(priority!, "High");
    await typeInto(await form.findElement(By.css('input[placeholder="Progress"]')), "65");
    // Nothing is written before "Save".
    expect(await projectRow(app, id)).toMatchObject({
      name: "Amp Restoration",
      updated_at: "2000-01-01 00:00:00",
    });

    await (await button(driver, "Save", ".panel-heading")).click();
    const [row] = await waitForRows(
      app,
      "the saved details",
      "SELECT * FROM projects WHERE id = ?",
      [id],
      (rows) => rows[0]?.name === "Amp Restoration Mk II",
    );
    expect(row).toMatchObject({
      name: "Amp Restoration Mk II",
      category: "Music / Guitars",
      description: "New tubes, new caps.",
      status: "Active",
      priority: "High",
      progress: 65,
      cover_image_path: "",
    });
    expect(row!.updated_at).not.toBe("2000-01-01 00:00:00");
    expect(row!.updated_at).toMatch(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
  });

  it("shows a picked cover in the preview and on the library card through an asset URL", async () => {
    const { driver } = app;
    const id = await seedProject(app, { name: "Pedalboard" });
    const picture = path.join(scratch, "pedal board.png");
    await writePng(picture, 6, 4, [200, 80, 20]);
    await openProject(driver, id);

    await app.addDialogAnswers(picture);
    await (await button(driver, "Choose Photo")).click();
    const preview = await find(driver, ".cover-preview img");
    expect(await loadedWidth(driver, preview)).toBe(6);
    expect(await preview.getAttribute("alt")).toBe("Pedalboard");
    await button(driver, "Remove", ".cover-picker");
    await waitForRows(
      app,
      "the stored cover",
      "SELECT cover_image_path FROM projects WHERE id = ?",
      [id],
      (rows) => rows[0]?.cover_image_path === picture,
    );

    await (await find(driver, '.page-header a[href="#/"]')).click();
    const thumb = await (await libraryCard(driver, "Pedalboard")).findElement(By.css(".tarn-thumb img"));
    expect(await thumb.getAttribute("src")).toBe(`asset://localhost/${encodeURIComponent(picture)}`);
    expect(await loadedWidth(driver, thumb)).toBe(6);
  });

  it("deletes the project and all its rows only after a yes", async () => {
    const { driver } = app;
    const id = await seedProject(app, { name: "Old Synth" });
    await seedProject(app, { name: "Synth Parts" });
    await execute(app, "INSERT INTO tasks (project_id, title) VALUES (?, 'Recap')", [id]);
    await execute(app, "INSERT INTO project_logs (project_id, title) VALUES (?, 'Opened it')", [id]);
    await execute(app, "INSERT INTO project_docs (project_id, title) VALUES (?, 'Notes')", [id]);
    await execute(app, "INSERT INTO project_files (project_id, file_path) VALUES (?, '/tmp/a')", [id]);
    await execute(app, "INSERT INTO project_links (project_id, title, url) VALUES (?, 'a', 'b')", [id]);
    await execute(app, "INSERT INTO project_costs (project_id, item_name) VALUES (?, 'Caps')", [id]);
    const countRows = async () => {
      const counts: Record<string, number> = {};
      for (const table of ["projects", ...kChildTables]) {
        const column = table === "projects" ? "id" : "project_id";
        const [row] = await app.dbQuery(`SELECT COUNT(*) AS count FROM ${table} WHERE ${column} = ?`, [id]);
        counts[table] = Number(row?.count);
      }
      return counts;
    };
    const everyTableOnce = Object.fromEntries(["projects", ...kChildTables].map((table) => [table, 1]));
    expect(await countRows()).toEqual(everyTableOnce);

    await openProject(driver, id);
    await recordQuestions(driver);
    await app.addDialogAnswers(false);
    await (await button(driver, "Delete")).click();
    expect(await waitForQuestions(driver, 1)).toEqual([{ message: "Delete Old Synth?", answer: false }]);
    // A deletion would have been sent in the same turn as the answer, before
    // the counts below are read by a process of their own.
    expect(await driver.executeScript("return window.location.hash;")).toBe(`#/projects/${id}`);
    expect(await textOf(driver.findElement(By.css(".page-header h1")))).toBe("Old Synth");
    expect(await countRows()).toEqual(everyTableOnce);

    await app.addDialogAnswers(true);
    await (await button(driver, "Delete")).click();
    expect((await waitForQuestions(driver, 2))[1]).toEqual({ message: "Delete Old Synth?", answer: true });
    await driver.wait(async () => (await driver.executeScript("return window.location.hash;")) === "#/", 10_000);
    await libraryCard(driver, "Synth Parts");
    const titles = await Promise.all(
      (await driver.findElements(By.css(".tarn-card h3"))).map((title) => textOf(title)),
    );
    expect(titles).not.toContain("Old Synth");
    expect(await countRows()).toEqual(Object.fromEntries(Object.keys(everyTableOnce).map((table) => [table, 0])));
  });

  it("deletes a project whose pasted name is longer than the question shows, asking it cut", async () => {
    const { driver } = app;
    // 6,000 bytes of name; the question's cut falls inside one of its characters.
    const name = `Amp ${"\u{1F3B8}".repeat(1500)}`;
    const id = await seedProject(app, { name: "Amp" });
    await openProject(driver, id);
    // Pasted into the field, as one input event, and not saved: the question
    // names the project as the form holds it.
    await driver.executeScript(
      `const [field, text] = arguments;
       field.value = text;
       field.dispatchEvent(new Event("input"));`,
      await find(driver, 'input[placeholder="Name"]'),
      name,
    );
    const asked = await app.askedQuestions();
    await app.addDialogAnswers(true);
    await (await button(driver, "Delete")).click();
    await driver.wait(async () => (await driver.executeScript("return window.location.hash;")) === "#/", 10_000);

    expect((await app.askedQuestions()).slice(asked.length)).toEqual([`Delete Amp ${"\u{1F3B8}".repeat(1020)}\u2026`]);
    expect(await projectRow(app, id)).toBeUndefined();
  });

  it("adds a task and stores a new status chosen in its row", async () => {
    const { driver } = app;
    const id = await seedProject(app, { name: "Workbench" });
    await openProject(driver, id);
    await openTab(driver, "Tasks / Todo");
    await waitForText(driver, await find(driver, ".task-list .empty-state"), "No tasks yet.");

    const title = await find(driver, '.task-form input[placeholder="Task title"]');
    await typeInto(title, "Order knobs");
    await (await button(driver, "Add Task", ".task-form")).click();
    const row = await find(driver, ".task-row");
    await waitForText(driver, row.findElement(By.css(".task-title")), "Order knobs");
    expect(await title.getAttribute("value")).toBe("");
    expect(await textOf(row.findElement(By.css("small")))).toBe("No due date");
    const [task] = await waitForRows(
      app,
      "the new task",
      "SELECT * FROM tasks WHERE project_id = ?",
      [id],
      (rows) => rows.length === 1,
    );
    expect(task).toMatchObject({ title: "Order knobs", status: "Todo" });

    await chooseOption(row.findElement(By.css("select")), "Done");
    await waitForRows(
      app,
      "the task's new status",
      "SELECT status FROM tasks WHERE id = ?",
      [task!.id],
      (rows) => rows[0]?.status === "Done",
    );
    // The screen reloads after the change and shows what was stored.
    await driver.wait(
      async () => (await (await find(driver, ".task-row select")).getAttribute("value")) === "Done",
      10_000,
    );
  });

  it("saves the document, its button reading Saved for a moment", async () => {
    const { driver } = app;
    const id = await seedProject(app, { name: "Drum Machine" });
    await openProject(driver, id);
    await openTab(driver, "Docs");
    const title = await find(driver, ".doc-paper .doc-title-input");
    await driver.wait(async () => (await title.getAttribute("value")) === "Project Notes", 10_000);

    await typeInto(title, "Build Log");
    await typeInto(await driver.findElement(By.css(".doc-paper .doc-editor")), "Day one: the case is cut.");
    const save = await button(driver, "Save", ".doc-editor-header");
    await recordTextChanges(driver, save);
    await save.click();
    const [doc] = await waitForRows(
      app,
      "the stored document",
      "SELECT * FROM project_docs WHERE project_id = ?",
      [id],
      (rows) => rows.length === 1,
    );
    expect(doc).toMatchObject({ title: "Build Log", content: "Day one: the case is cut." });

    // The label is a 1400 ms timer: "Saved" all through it, then "Save". The
    // page's clock ticks in whole milliseconds and each stamp is taken as
    // the label is drawn, a moment after the timer is set or runs.
    const [saved, again] = await waitForTextChanges(driver, 2);
    expect([saved?.text, again?.text]).toEqual(["Saved", "Save"]);
    const shown = again!.at - saved!.at;
    expect(shown).toBeGreaterThanOrEqual(1400 - kPageClockSlackMs);
    expect(shown).toBeLessThan(1400 + kLateTimerMs);
    expect(await textOf(save)).toBe("Save");
    expect(await title.getAttribute("value")).toBe("Build Log");
  });

  it("lists links, typed paths and picked files, and opens file rows in the file explorer", async () => {
    const { driver } = app;
    const id = await seedProject(app, { name: "Tape Echo" });
    const picked = path.join(scratch, "echo schematic.pdf");
    await writeFile(picked, "%PDF-1.4\n");
    const typed = path.join(scratch, "not there", "wiring plan.txt");
    await openProject(driver, id);
    await openTab(driver, "Resources");
    const [linksPanel, filesPanel] = await (await find(driver, ".resources-layout")).findElements(By.css(".panel"));

    await typeInto(await linksPanel!.findElement(By.css('input[placeholder="Title"]')), "Service manual");
    await typeInto(await linksPanel!.findElement(By.css('input[placeholder="URL"]')), "https://example.com/manual.pdf");
    await (await button(driver, "Add Link", ".resources-layout")).click();
    const link = await findByText(driver, ".resource-item a", "Service manual");
    expect(await link.getAttribute("href")).toBe("https://example.com/manual.pdf");
    expect(await link.getAttribute("target")).toBe("_blank");
    expect(await app.dbQuery("SELECT title, url FROM project_links WHERE project_id = ?", [id])).toEqual([
      { title: "Service manual", url: "https://example.com/manual.pdf" },
    ]);

    await typeInto(await filesPanel!.findElement(By.css('input[placeholder="File path or image URL"]')), typed);
    await typeInto(await filesPanel!.findElement(By.css('input[placeholder="Caption"]')), "Wiring plan");
    await (await button(driver, "Add Manual Path", ".resources-layout")).click();
    const typedRow = await findByText(driver, ".resource-path strong", "Wiring plan");
    expect(await textOf(typedRow.findElement(By.xpath("following-sibling::small")))).toBe(typed);

    await app.addDialogAnswers([picked]);
    await (await button(driver, "Files", ".resources-layout")).click();
    const pickedRow = await findByText(driver, ".resource-path strong", picked);
    expect(await textOf(pickedRow.findElement(By.xpath("following-sibling::small")))).toBe(picked);
    expect(
      await app.dbQuery("SELECT file_path, file_type, caption FROM project_files WHERE project_id = ? ORDER BY id", [
        id,
      ]),
    ).toEqual([
      { file_path: typed, file_type: "file", caption: "Wiring plan" },
      { file_path: picked, file_type: "file", caption: "" },
    ]);

    await pickedRow.click();
    await typedRow.click();
    const launches = await waitFor(
      "two file-explorer launches",
      async () => {
        const log = await app.revealLog();
        return log.length >= 2 ? log : undefined;
      },
      10_000,
    );
    expect(launches).toEqual([
      { kind: "show_file_selected", path: picked },
      { kind: "open_with_default_handler", path: typed },
    ]);
  });
});
