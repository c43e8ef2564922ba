import { randomBytes } from "node:crypto";
import { mkdir, readFile, readdir, stat, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { mount, type VueWrapper } from "@vue/test-utils";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import AppShell from "../../src/AppShell.vue";
import { ensureSchema, getDatabase, projectsRepo } from "../../src/data";
import { installRealBridge } from "../support/realBridge";
import { memoryRouter, startBridge, type ScreenBridge } from "./screenHarness";
import { present } from "../support/present";

// A database file the host cannot read is shown as the failure it is, in
// place of the screen, never as an empty library; the host writes the same
// failure to its standard error and leaves the file as it found it.

const kAppFolder = "com.local.tarnwick";

let bridge: ScreenBridge | undefined;
let wrapper: VueWrapper | undefined;

afterEach(async () => {
  wrapper?.unmount();
  wrapper = undefined;
  await bridge?.idle();
  await bridge?.close();
  bridge = undefined;
});

// The bytes of a database that a run of the host left behind after `fill`.
async function databaseBytes(fill: () => Promise<void>): Promise<Buffer> {
  const maker = await installRealBridge();
  try {
    await fill();
    await maker.stop();
    return await readFile(join(maker.dataHome, kAppFolder, "tarnwick.db"));
  } finally {
    await maker.close();
  }
}

let wholeDatabase: Buffer;
let categoriesWithoutName: Buffer;

beforeAll(async () => {
  // Enough rows for the file to span many pages.
  wholeDatabase = await databaseBytes(async () => {
    await ensureSchema();
    for (let at = 0; at < 120; at += 1) {
      await projectsRepo.create({ name: `Project ${at}`, description: "A line of text. ".repeat(20) });
    }
  });
  // A file of another make: every table is there, but the categories lack
  // the column the defaults are written to.
  categoriesWithoutName = await databaseBytes(async () => {
    const db = await getDatabase();
    await db.execute("CREATE TABLE categories (id INTEGER PRIMARY KEY AUTOINCREMENT,label TEXT)");
    const refused = await ensureSchema().then(
      () => "",
      (reason: unknown) => String(reason),
    );
    if (!refused.includes("no column named name")) throw new Error(`the schema step answered "${refused}"`);
  });
}, 60_000);

type Fixture = "random bytes" | "a third of a database" | "a directory" | "a categories table without name";

async function placeDatabase(folder: string, fixture: Fixture): Promise<void> {
  const file = join(folder, "tarnwick.db");
  await mkdir(folder, { recursive: true });
  switch (fixture) {
    case "random bytes":
      return writeFile(file, randomBytes(3 * 4096));
    case "a third of a database":
      return writeFile(file, wholeDatabase.subarray(0, Math.floor(wholeDatabase.length / 3)));
    case "a directory":
      await mkdir(file);
      return;
    case "a categories table without name":
      return writeFile(file, categoriesWithoutName);
  }
}

// The file's bytes, or for a directory what it holds.
async function onDisk(folder: string): Promise<Buffer | string[]> {
  const file = join(folder, "tarnwick.db");
  return (await stat(file)).isDirectory() ? readdir(file) : readFile(file);
}

// What reached the component framework: the failure still ends its handler.
let handlerFailures: unknown[] = [];

async function showShell(screenBridge: ScreenBridge, path = "/") {
  handlerFailures = [];
  const router = memoryRouter();
  await router.push(path);
  wrapper = mount(AppShell, {
    global: { plugins: [router], config: { errorHandler: (error) => handlerFailures.push(error) } },
    attachTo: document.body,
  });
  await screenBridge.idle();
  return { view: wrapper, router };
}

async function openLibraryOn(fixture: Fixture) {
  bridge = await startBridge();
  const folder = join(bridge.dataHome, kAppFolder);
  await placeDatabase(folder, fixture);
  const before = await onDisk(folder);
  const { view } = await showShell(bridge);
  return { folder, before, view };
}

const notice = (view: VueWrapper) => view.find("[role=alert]");

describe("a database file the host cannot read", () => {
  it.each<[Fixture, string, string]>([
    ["random bytes", "plugin:sql|execute", "error returned from database: (code: 26) file is not a database"],
    [
      "a third of a database",
      "plugin:sql|execute",
      "error returned from database: (code: 11) database disk image is malformed",
    ],
    ["a directory", "plugin:sql|load", "error returned from database: (code: 14) unable to open database file"],
    [
      "a categories table without name",
      "plugin:sql|execute",
      "error returned from database: (code: 1) table categories has no column named name",
    ],
  ])("%s: the page shows the host's text instead of an empty library", async (fixture, command, text) => {
    const { folder, before, view } = await openLibraryOn(fixture);

    expect(notice(view).exists()).toBe(true);
    expect(notice(view).find("h1").text()).toMatch(/^The database could not be read/);
    expect(notice(view).find("p:not(.eyebrow)").text()).toBe(text);
    expect(view.find("main.main").isVisible()).toBe(false);
    expect(view.find(".empty-state").isVisible()).toBe(false);
    expect(handlerFailures).toEqual([text]);

    await vi.waitFor(
      () => {
        expect(present(bridge).stderr()).toContain(`tarnwick: ${command} failed: ${text}\n`);
      },
      {
        timeout: 10_000,
      },
    );

    present(wrapper).unmount();
    wrapper = undefined;
    await present(bridge).stop();
    expect(await onDisk(folder)).toEqual(before);
  });
});

describe("the notice of a failed call", () => {
  const kRefusal = "error returned from database: (code: 1811) the disk said no";

  async function failingCreate() {
    bridge = await startBridge();
    await ensureSchema();
    await bridge.execute(
      "CREATE TRIGGER refuse_projects BEFORE INSERT ON projects BEGIN SELECT RAISE(ABORT, 'the disk said no'); END",
    );
    const shown = await showShell(bridge);
    expect(notice(shown.view).exists()).toBe(false);
    await shown.view.find("button.glow-button").trigger("click");
    await shown.view.find(".modal-panel input").setValue("Kept name");
    return shown;
  }

  async function pressCreate(view: VueWrapper) {
    const create = view.findAll(".modal-actions button").find((button) => button.text() === "Create Project");
    await present(create).trigger("click");
    await present(bridge).idle();
  }

  it("gives the screen back as it was when dismissed", async () => {
    const { view } = await failingCreate();
    await pressCreate(view);
    expect(notice(view).find("h1").text()).toBe("The database could not be read or changed.");
    expect(notice(view).find("p:not(.eyebrow)").text()).toBe(kRefusal);
    expect(view.find(".modal-panel").isVisible()).toBe(false);

    await notice(view).find("button").trigger("click");
    expect(notice(view).exists()).toBe(false);
    expect(view.find(".modal-panel").isVisible()).toBe(true);
    expect((view.find(".modal-panel input").element as HTMLInputElement).value).toBe("Kept name");
  });

  it("is gone on another screen", async () => {
    const { view, router } = await failingCreate();
    await pressCreate(view);
    expect(notice(view).exists()).toBe(true);

    await router.push("/settings");
    await present(bridge).idle();
    expect(notice(view).exists()).toBe(false);
    expect(view.find("main.main").isVisible()).toBe(true);
    expect(view.find("main.main h1").text()).toBe("Settings");
  });
});

describe("a yes/no question that cannot be asked", () => {
  const kFailure = "the question's window could not be opened";

  it("is shown like any other failed call, and nothing is deleted", async () => {
    bridge = await startBridge({ dialogAnswers: [{ fail: kFailure }] });
    await ensureSchema();
    const [, id] = await bridge.execute("INSERT INTO projects (name) VALUES ('Amp')");
    const { view, router } = await showShell(bridge, `/projects/${id}`);
    expect(notice(view).exists()).toBe(false);

    const remove = view.findAll("button").find((button) => button.text().trim() === "Delete");
    await present(remove).trigger("click");
    await bridge.idle();

    expect(notice(view).find("h1").text()).toBe("The question could not be asked.");
    expect(notice(view).find("p:not(.eyebrow)").text()).toBe(kFailure);
    expect(handlerFailures).toEqual([kFailure]);
    expect(bridge.calls.filter((call) => call.cmd === "plugin:dialog|confirm")).toEqual([
      { cmd: "plugin:dialog|confirm", args: { message: "Delete Amp?" } },
    ]);
    expect(await bridge.sql("SELECT name FROM projects")).toEqual([{ name: "Amp" }]);
    expect(router.currentRoute.value.fullPath).toBe(`/projects/${id}`);
    await vi.waitFor(
      () => {
        expect(present(bridge).stderr()).toContain(`tarnwick: plugin:dialog|confirm failed: ${kFailure}\n`);
      },
      { timeout: 10_000 },
    );
  });
});
