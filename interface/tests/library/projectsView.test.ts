import { mount, type VueWrapper } from "@vue/test-utils";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ensureSchema } from "../../src/data";
import type { Project } from "../../src/data";
import ProjectsView from "../../src/views/ProjectsView.vue";
import { hostAssetUrl } from "../support/assetUrl";
import {
  memoryRouter,
  mountScreen,
  seedProjects,
  useScreenBridge,
  texts,
  type SeedProject,
} from "../shell/screenHarness";
import { present } from "../support/present";
import { useHeldFrames } from "../support/heldFrames";

const bridge = useScreenBridge();
let wrapper: VueWrapper | undefined;

afterEach(() => {
  wrapper?.unmount();
  wrapper = undefined;
});

async function openLibrary(rows: SeedProject[] = []): Promise<VueWrapper> {
  if (rows.length > 0) await seedProjects(bridge(), rows);
  ({ wrapper } = await mountScreen(bridge(), ProjectsView));
  return wrapper;
}

const groupNames = (view: VueWrapper) => texts(view, ".tarn-category h2");
// Untrimmed, since names are stored and shown with their blanks.
const cardNames = (view: VueWrapper) => view.findAll(".tarn-card h3").map((found) => found.element.textContent);
const countLine = (view: VueWrapper) => view.find(".tarn-hero p:not(.eyebrow)").text();

async function openDialog(view: VueWrapper) {
  await view.find("button.glow-button").trigger("click");
  return view.find(".modal-panel");
}

function projectInserts() {
  return bridge()
    .statements()
    .filter((statement) => statement.query.startsWith("INSERT INTO projects"));
}

async function storedProjects() {
  return bridge().sql<Project>("SELECT * FROM projects ORDER BY id");
}

describe("ProjectsView loading and grouping", () => {
  it("shows nothing before the first load, then groups by category in locale order", async () => {
    await seedProjects(bridge(), [
      { name: "Site refresh", category: "Website / Brand" },
      { name: "Budget app", category: "Apps / Tools" },
      { name: "Loose ends" },
    ]);
    wrapper = mount(ProjectsView, { global: { plugins: [memoryRouter()] } });
    expect(countLine(wrapper)).toBe("0 projects across 0 categories");
    expect(wrapper.find(".empty-state").text()).toBe("No projects found.");

    await bridge().idle();
    expect(groupNames(wrapper)).toEqual(["Apps / Tools", "Uncategorised", "Website / Brand"]);
    expect(countLine(wrapper)).toBe("3 projects across 3 categories");
    expect(wrapper.find(".empty-state").exists()).toBe(false);
    expect(texts(wrapper, ".tarn-category small")).toEqual(["1 projects", "1 projects", "1 projects"]);
  });

  it("runs the whole schema, reads the projects and draws them, and only then reads the categories", async () => {
    await seedProjects(bridge(), [{ name: "Pedal", category: "Music / Guitars" }]);
    const pageBridge = window.__TARNWICK_BRIDGE__;
    const send = pageBridge.invoke.bind(pageBridge);
    const events: string[] = [];
    let releaseCategories = () => {};
    const categoriesHeld = new Promise<void>((resolve) => (releaseCategories = resolve));
    pageBridge.invoke = async (command, args, options) => {
      const query = typeof args.query === "string" ? args.query : command;
      events.push(`sent ${query}`);
      if (query.includes(" FROM categories")) await categoriesHeld;
      return send(command, args, options).finally(() => events.push(`answered ${query}`));
    };
    wrapper = mount(ProjectsView, { global: { plugins: [memoryRouter()] } });
    const view = wrapper;
    const at = (pattern: RegExp) => events.findIndex((event) => pattern.test(event));

    // The cards are drawn while the categories read is still unanswered.
    await vi.waitFor(() => {
      expect(cardNames(view)).toEqual(["Pedal"]);
    });
    const lastSchemaAnswerAt = Math.max(
      ...events.map((event, index) => (/^answered (CREATE|INSERT)/.test(event) ? index : -1)),
    );
    expect(events.filter((event) => /^sent (CREATE|INSERT)/.test(event))).toHaveLength(16);
    expect(at(/^sent SELECT .* FROM projects/)).toBeGreaterThan(lastSchemaAnswerAt);
    expect(at(/^sent SELECT .* FROM categories/)).toBeGreaterThan(at(/^answered SELECT .* FROM projects/));
    const choices = async () => {
      const panel = await openDialog(view);
      const options = [...(panel.find("select").element as HTMLSelectElement).options].map((option) => option.text);
      await view.find(".modal-panel .icon-button").trigger("click");
      return options;
    };
    expect(await choices()).toEqual(["Choose category"]);

    releaseCategories();
    await bridge().idle();
    expect(await choices()).toHaveLength(9);
  });

  // One project stored, then the library mounted with its read of table
  // failing as the host fails it; returns once the screen has met the failure.
  async function mountWithFailingRead(table: "projects" | "categories") {
    await seedProjects(bridge(), [{ name: "Pedal", category: "Music / Guitars" }]);
    const pageBridge = window.__TARNWICK_BRIDGE__;
    const send = pageBridge.invoke.bind(pageBridge);
    pageBridge.invoke = (command, args, options) =>
      command === "plugin:sql|select" && typeof args.query === "string" && args.query.includes(` FROM ${table}`)
        ? // The page bridge rejects with the host's error text, not an Error.
          // eslint-disable-next-line @typescript-eslint/prefer-promise-reject-errors
          Promise.reject("database is locked")
        : send(command, args, options);
    const failures: unknown[] = [];
    const view = mount(ProjectsView, {
      global: { plugins: [memoryRouter()], config: { errorHandler: (error) => failures.push(error) } },
    });
    wrapper = view;
    await bridge().idle();
    await vi.waitFor(() => {
      expect(failures).toEqual(["database is locked"]);
    });
    return view;
  }

  it("ends the load at a failed projects read: no categories read follows", async () => {
    const view = await mountWithFailingRead("projects");
    await bridge().idle();

    expect(
      bridge()
        .statements()
        .filter((statement) => statement.query.includes(" FROM categories")),
    ).toEqual([]);
    expect(countLine(view)).toBe("0 projects across 0 categories");
    expect(view.find(".empty-state").text()).toBe("No projects found.");
  });

  it("keeps the projects drawn when the categories read fails", async () => {
    const view = await mountWithFailingRead("categories");

    expect(cardNames(view)).toEqual(["Pedal"]);
    expect(countLine(view)).toBe("1 projects across 1 categories");
    expect(view.find(".empty-state").exists()).toBe(false);
  });

  it("words the count line the same for one project in one category", async () => {
    const view = await openLibrary([{ name: "Pedal", category: "Music / Guitars" }]);
    expect(countLine(view)).toBe("1 projects across 1 categories");
  });

  it("draws a card from the stored row", async () => {
    const [id] = await seedProjects(bridge(), [
      { name: "Guitar Pedal Build", status: "Paused", progress: 150, updated_at: "2024-03-01 10:20:30" },
    ]);
    ({ wrapper } = await mountScreen(bridge(), ProjectsView));
    const card = wrapper.find(".tarn-card");
    expect(card.find("a.tarn-card-main").attributes("href")).toBe(`/projects/${id}`);
    expect(card.find(".tarn-thumb").text()).toBe("GP");
    expect(card.find(".tarn-thumb img").exists()).toBe(false);
    expect(card.find(".tarn-status").classes()).toEqual(["tarn-status", "is-paused"]);
    expect(card.find(".tarn-card-title + p").text()).toBe("No description yet.");
    expect(card.find("progress").attributes("value")).toBe("150");
    expect(card.find(".tarn-card-progress span").text()).toBe("150%");
    expect(texts(card, "footer span")).toEqual(["2024-03-01 10:20:30", "Uncategorised"]);
  });

  it.each([
    [
      "a local path goes through the asset protocol",
      "/home/me/Pictures/amp.jpg",
      hostAssetUrl("/home/me/Pictures/amp.jpg", "asset"),
    ],
    [
      "a Windows path is encoded whole",
      "C:\\Users\\me\\Pictures\\amp.jpg",
      hostAssetUrl("C:\\Users\\me\\Pictures\\amp.jpg", "asset"),
    ],
    ["a web address is used unchanged", "https://example.com/amp.jpg", "https://example.com/amp.jpg"],
  ])("cover: %s", async (_case, path, source) => {
    const view = await openLibrary([{ name: "Amp", cover_image_path: path }]);
    const image = view.find(".tarn-thumb img");
    expect(image.attributes("src")).toBe(source);
    expect(image.attributes("alt")).toBe("Amp");
  });
});

describe("ProjectsView search and filter", () => {
  const rows: SeedProject[] = [
    { name: "Pedal Build", category: "Music / Guitars", updated_at: "2024-01-05 00:00:00" },
    { name: "Strings", category: "Music / Guitars", description: "website notes", updated_at: "2024-01-04 00:00:00" },
    { name: "Website", category: "Website / Brand", updated_at: "2024-01-03 00:00:00" },
    { name: "Loose ends", updated_at: "2024-01-02 00:00:00" },
  ];

  it.each([
    ["guitars", ["Pedal Build", "Strings"]],
    ["WEBSITE", ["Website"]],
    ["uncategorised", []],
    ["", ["Pedal Build", "Strings", "Loose ends", "Website"]],
  ])("the search %j finds %j by name or category only", async (search, expected) => {
    const view = await openLibrary(rows);
    await view.find(".tarn-search input").setValue(search);
    expect(cardNames(view)).toEqual(expected);
    expect(view.find(".empty-state").exists()).toBe(expected.length === 0);
  });

  it("filters by status, an exact match against the archived words", async () => {
    const statuses = ["Idea", "Active", "Paused", "Finished", "Abandoned", "Archived", "finished"];
    const view = await openLibrary(
      statuses.map((status, at) => ({ name: status, status, updated_at: `2024-02-0${9 - at} 00:00:00` })),
    );
    const choose = async (label: string) => {
      const button = view.findAll(".segmented button").find((found) => found.text() === label);
      await present(button, `the button ${label}`).trigger("click");
      expect(view.find(".segmented .is-active").text()).toBe(label);
    };

    expect(view.find(".segmented .is-active").text()).toBe("Active");
    expect(cardNames(view)).toEqual(["Idea", "Active", "Paused", "finished"]);
    await choose("Archived");
    expect(cardNames(view)).toEqual(["Finished", "Abandoned", "Archived"]);
    await choose("All");
    expect(cardNames(view)).toEqual(statuses);
    expect(bridge().statements()).toHaveLength(16 + 2);
  });
});

describe("ProjectsView collapsing", () => {
  it("keeps a collapsed group collapsed across a reload and while it is filtered away", async () => {
    const view = await openLibrary([
      { name: "Budget app", category: "Apps / Tools" },
      { name: "Site", category: "Website / Brand" },
    ]);
    const heading = () =>
      view.findAll(".tarn-category").find((section) => section.find("h2").text() === "Apps / Tools");

    await present(heading()).find("button").trigger("click");
    expect(present(heading()).find(".tarn-project-grid").exists()).toBe(false);
    expect(present(heading()).find("i").classes()).toEqual(["pi", "pi-folder"]);

    const panel = await openDialog(view);
    await panel.find('input[placeholder="Name"]').setValue("Timer app");
    await panel.find("button.button:not(.button--ghost)").trigger("click");
    await bridge().idle();
    expect(present(heading()).find("small").text()).toBe("2 projects");
    expect(present(heading()).find(".tarn-project-grid").exists()).toBe(false);

    await view.find(".tarn-search input").setValue("site");
    expect(groupNames(view)).toEqual(["Website / Brand"]);
    await view.find(".tarn-search input").setValue("");
    expect(present(heading()).find(".tarn-project-grid").exists()).toBe(false);

    await present(heading()).find("button").trigger("click");
    expect(texts(present(heading()), ".tarn-card h3").sort()).toEqual(["Budget app", "Timer app"]);
    expect(present(heading()).find("i").classes()).toEqual(["pi", "pi-folder-open"]);
  });
});

describe("ProjectsView New Project dialog", () => {
  it("opens with the first category chosen on a new database", async () => {
    const view = await openLibrary();
    const panel = await openDialog(view);
    const category = panel.find("select").element as HTMLSelectElement;
    expect(category.value).toBe("Apps / Tools");
    expect([...category.options].map((option) => option.text)[0]).toBe("Choose category");
    expect(category.options).toHaveLength(9);
  });

  it.each([
    ["the close button", ".modal-panel .icon-button"],
    ["Cancel", ".modal-panel .button--ghost"],
    ["the backdrop", ".modal-backdrop"],
  ])("closes on %s and keeps what was typed", async (_case, selector) => {
    const view = await openLibrary();
    await (await openDialog(view)).find('input[placeholder="Name"]').setValue("Half typed");
    await view.find(".modal-panel").trigger("click");
    expect(view.find(".modal-backdrop").exists()).toBe(true);

    await view.find(selector).trigger("click");
    expect(view.find(".modal-backdrop").exists()).toBe(false);
    const panel = await openDialog(view);
    expect((panel.find('input[placeholder="Name"]').element as HTMLInputElement).value).toBe("Half typed");
  });

  it("does nothing for a blank name", async () => {
    const view = await openLibrary();
    const panel = await openDialog(view);
    await panel.find('input[placeholder="Name"]').setValue("   ");
    await panel.find("button.button:not(.button--ghost)").trigger("click");
    await bridge().idle();
    expect(projectInserts()).toEqual([]);
    expect(view.find(".modal-backdrop").exists()).toBe(true);
  });

  it("stores the name as typed, resets and closes the dialog, and reloads", async () => {
    const view = await openLibrary();
    const panel = await openDialog(view);
    await panel.find('input[placeholder="Name"]').setValue("  Amp Rebuild  ");
    await present(panel.findAll("select")[0]).setValue("Hardware / Mods");
    await panel.find("textarea").setValue("New valves");
    await present(panel.findAll("select")[2]).setValue("High");
    await panel.find("button.button:not(.button--ghost)").trigger("click");
    await bridge().idle();

    const [stored] = await storedProjects();
    expect(stored).toMatchObject({
      name: "  Amp Rebuild  ",
      category: "Hardware / Mods",
      description: "New valves",
      status: "Idea",
      priority: "High",
      progress: 0,
      cover_image_path: "",
    });
    expect(view.find(".modal-backdrop").exists()).toBe(false);
    expect(cardNames(view)).toEqual(["  Amp Rebuild  "]);

    const reopened = await openDialog(view);
    expect((reopened.find('input[placeholder="Name"]').element as HTMLInputElement).value).toBe("");
    expect((present(reopened.findAll("select")[0]).element as HTMLSelectElement).value).toBe("Apps / Tools");
    expect((present(reopened.findAll("select")[2]).element as HTMLSelectElement).value).toBe("Normal");
  });

  it("stores a finished project but does not show it under Active", async () => {
    const view = await openLibrary();
    const panel = await openDialog(view);
    await panel.find('input[placeholder="Name"]').setValue("Done deal");
    await present(panel.findAll("select")[1]).setValue("Finished");
    await panel.find("button.button:not(.button--ghost)").trigger("click");
    await bridge().idle();
    expect((await storedProjects()).map((project) => project.status)).toEqual(["Finished"]);
    expect(countLine(view)).toBe("0 projects across 0 categories");
  });

  it.each([
    ["150", 150],
    ["-5", -5],
    ["", 0],
  ])("stores the progress field %j as %j", async (typed, stored) => {
    const view = await openLibrary();
    const panel = await openDialog(view);
    await panel.find('input[placeholder="Name"]').setValue("Progress");
    await panel.find('input[type="number"]').setValue(typed);
    await panel.find("button.button:not(.button--ghost)").trigger("click");
    await bridge().idle();
    expect((await storedProjects()).map((project) => project.progress)).toEqual([stored]);
  });
});

describe("ProjectsView with a large library", () => {
  // Frames come only when the test draws one, and the messages posted from
  // them only once it has, so each step of the fill is seen.
  const held = useHeldFrames();

  // A rendered frame, then every message posted since, in order.
  async function drawFrame() {
    await held.runFrame();
    await held.deliverMessages();
  }

  async function settle() {
    for (let frame = 0; frame < 100 && held.pending() > 0; frame++) await drawFrame();
    expect(held.pending()).toBe(0);
  }

  const kCount = 250;
  const name = (at: number) => `Project ${String(at).padStart(3, "0")}`;
  // Newest first, as the screen lists them; even ones in Alpha, odd ones in Beta.
  const byName = Array.from({ length: kCount }, (_, at) => name(at));
  const finished = [...byName.filter((_, at) => at % 2 === 0), ...byName.filter((_, at) => at % 2 === 1)];
  const windowsWorth = () => Math.ceil(window.innerWidth / 360) * Math.ceil(window.innerHeight / 172);

  async function openLargeLibrary() {
    await ensureSchema();
    const rows = byName.map((_, at) => [
      name(at),
      at % 2 === 0 ? "Alpha" : "Beta",
      `2024-01-01 00:${String(Math.floor((kCount - at) / 60)).padStart(2, "0")}:${String((kCount - at) % 60).padStart(2, "0")}`,
    ]);
    await bridge().execute(
      `INSERT INTO projects (name, category, updated_at) VALUES ${rows.map(() => "(?,?,?)").join(",")}`,
      rows.flat(),
    );
    return openLibrary();
  }

  // Drawn at once: the top of the finished list, at least a window's worth,
  // and only cards that belong there.
  function expectTopOf(expected: string[]) {
    const drawn = cardNames(present(view));
    expect(drawn).toEqual(expected.slice(0, drawn.length));
    expect(drawn.length).toBeGreaterThanOrEqual(Math.min(windowsWorth(), expected.length));
    return drawn.length;
  }
  let view: VueWrapper | undefined;

  it("draws a window's worth at once, the rest once the frame that shows it is rendered, always the top of the list", async () => {
    view = await openLargeLibrary();
    expect(countLine(view)).toBe(`${kCount} projects across 2 categories`);
    expect(texts(view, ".tarn-category small")).toEqual(["125 projects", "125 projects"]);
    const first = expectTopOf(finished);
    expect(first).toBeLessThan(kCount);

    // The frame that shows the first window adds nothing to it; the rest
    // comes in one step once that frame has been rendered.
    await held.runFrame();
    expect(cardNames(view)).toEqual(finished.slice(0, first));
    await held.deliverMessages();
    expect(cardNames(view)).toEqual(finished);

    await settle();
    expect(cardNames(view)).toEqual(finished);
    // Settled, a group opened again shows all of its cards at once.
    const alpha = () => present(present(view).findAll(".tarn-category")[0]);
    await alpha().find("button").trigger("click");
    expect(cardNames(view)).toEqual(finished.slice(kCount / 2));
    await alpha().find("button").trigger("click");
    expect(cardNames(view)).toEqual(finished);
  });

  it("patches a search's result in place, never taking away a card it keeps", async () => {
    view = await openLargeLibrary();
    await settle();
    const search = view.find(".tarn-search input");

    // Narrower: nothing new to draw, so the whole result at once.
    await search.setValue("1");
    const matching = finished.filter((found) => found.includes("1"));
    expect(countLine(view)).toBe(`${matching.length} projects across 2 categories`);
    expect(cardNames(view)).toEqual(matching);

    // Wider: every card drawn stays, the window's worth at the top is added at
    // once and the rest a frame later.
    await search.setValue("");
    const drawn = cardNames(view);
    expect(drawn.filter((found) => matching.includes(found))).toEqual(matching);
    expect(drawn).toEqual(finished.filter((found) => drawn.includes(found)));
    expect(drawn.slice(0, windowsWorth())).toEqual(finished.slice(0, windowsWorth()));
    expect(drawn.length).toBeLessThan(kCount);

    // A narrower search while that fill is under way: its whole result at once.
    await search.setValue("12");
    const narrow = finished.filter((found) => found.includes("12"));
    expect(cardNames(view)).toEqual(narrow);
    await settle();
    expect(cardNames(view)).toEqual(narrow);

    await search.setValue("");
    await settle();
    expect(cardNames(view)).toEqual(finished);
  });
});
