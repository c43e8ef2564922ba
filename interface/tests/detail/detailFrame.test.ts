import { afterEach, describe, expect, it } from "vitest";
import { installRealBridge, type RealBridge } from "../support/realBridge";
import { buttonNamed, click, insertProject, openDetail, prepareDatabase, queriesOf, settled } from "./detailScreen";
import { present } from "../support/present";

let bridge: RealBridge | undefined;

afterEach(async () => {
  await bridge?.close();
  bridge = undefined;
});

async function start(dialogAnswers: unknown[] = []): Promise<RealBridge> {
  bridge = await installRealBridge({ dialogAnswers });
  await prepareDatabase(bridge);
  return bridge;
}

describe("project detail frame", () => {
  it("shows nothing for an id that names no project, yet runs every read", async () => {
    const b = await start();
    await insertProject(b, { name: "Amp" });
    const { wrapper } = await openDetail(b, "/projects/999");

    expect(wrapper.html()).not.toContain("<header");
    expect(wrapper.find("nav").exists()).toBe(false);
    expect(wrapper.text()).toBe("");
    const tables = queriesOf(b).map((query) => /FROM (\w+)/.exec(query)?.[1]);
    expect(tables).toEqual([
      "projects",
      "categories",
      "tasks",
      "project_files",
      "project_links",
      "project_docs",
      "project_logs",
    ]);
    expect(b.calls.find((call) => call.cmd === "plugin:sql|select")?.args.values).toEqual([999]);
  });

  it.each([
    ["", "Details", "Project Details"],
    ["?tab=docs", "Docs", "Document"],
    ["?tab=resources", "Resources", "Images / Files"],
    ["?tab=docs&tab=tasks", "Details", "Project Details"],
    ["?tab", "Details", "Project Details"],
  ])("opens on the tab that the query %j names", async (query, activeLabel, sectionText) => {
    const b = await start();
    const id = await insertProject(b, { name: "Amp" });
    const { wrapper } = await openDetail(b, `/projects/${id}${query}`);

    const active = wrapper.findAll("nav.tabs button.is-active");
    expect(active.map((button) => button.text().trim())).toEqual([activeLabel]);
    expect(wrapper.findAll("section")).toHaveLength(1);
    expect(wrapper.find("section").text()).toContain(sectionText);
  });

  it("marks no tab and shows no section for an unknown tab until one is clicked, leaving the route alone", async () => {
    const b = await start();
    const id = await insertProject(b, { name: "Amp" });
    const { wrapper, router } = await openDetail(b, `/projects/${id}?tab=costs`);

    expect(wrapper.find("h1").text()).toBe("Amp");
    expect(wrapper.findAll("nav.tabs button").map((button) => button.text().trim())).toEqual([
      "Details",
      "Tasks / Todo",
      "Docs",
      "Resources",
    ]);
    expect(wrapper.findAll(".is-active")).toHaveLength(0);
    expect(wrapper.find("section").exists()).toBe(false);

    const callsBefore = b.calls.length;
    await click(b, wrapper, "Tasks / Todo");
    expect(wrapper.find("section.panel h3").text()).toBe("Tasks");
    expect(buttonNamed(wrapper, "Tasks / Todo").classes()).toContain("is-active");
    expect(router.currentRoute.value.fullPath).toBe(`/projects/${id}?tab=costs`);
    expect(b.calls.length).toBe(callsBefore);
  });

  it("keeps unsaved edits across tab switches, shows them in the header, and loses them at a reload", async () => {
    const b = await start();
    const id = await insertProject(b, { name: "Amp", category: "Media" });
    const { wrapper } = await openDetail(b, `/projects/${id}`);
    expect(wrapper.find("header .eyebrow").text()).toBe("Media");

    await wrapper.find('input[placeholder="Name"]').setValue("Amp v2");
    await wrapper.find(".form-grid select").setValue("");
    expect(wrapper.find("header h1").text()).toBe("Amp v2");
    expect(wrapper.find("header .eyebrow").text()).toBe("Project");

    await click(b, wrapper, "Docs");
    expect(wrapper.find(".doc-editor-header h1").text()).toBe("Amp v2");
    await wrapper.find("textarea.doc-editor").setValue("unsaved notes");
    await click(b, wrapper, "Details");
    expect((wrapper.find('input[placeholder="Name"]').element as HTMLInputElement).value).toBe("Amp v2");

    // Adding a task reloads everything the screen shows.
    await click(b, wrapper, "Tasks / Todo");
    await wrapper.find('input[placeholder="Task title"]').setValue("Order tubes");
    await click(b, wrapper, "Add Task");
    expect(wrapper.find("header h1").text()).toBe("Amp");
    expect(wrapper.find("header .eyebrow").text()).toBe("Media");
    await click(b, wrapper, "Docs");
    expect((wrapper.find("textarea.doc-editor").element as HTMLTextAreaElement).value).toBe("");
    expect(await b.sql("SELECT name, category FROM projects")).toEqual([{ name: "Amp", category: "Media" }]);
  });

  it("stores the form as typed, an empty name and an emptied progress included", async () => {
    const b = await start();
    const id = await insertProject(b, { name: "Amp", category: "Gone Category" });
    const { wrapper } = await openDetail(b, `/projects/${id}`);

    await wrapper.find('input[placeholder="Name"]').setValue("");
    await wrapper.find('textarea[placeholder="Description"]').setValue("Two channels");
    const [, status, priority] = wrapper.findAll(".form-grid select");
    await present(status).setValue("Paused");
    await present(priority).setValue("High");
    await wrapper.find('input[placeholder="Progress"]').setValue("");
    await click(b, wrapper, "Save");

    expect(
      await b.sql("SELECT name, description, category, status, priority, progress FROM projects WHERE id = ?", [id]),
    ).toEqual([
      {
        name: "",
        description: "Two channels",
        category: "Gone Category",
        status: "Paused",
        priority: "High",
        progress: 0,
      },
    ]);
    expect(wrapper.find("header .eyebrow").text()).toBe("Gone Category");
  });

  it("asks before deleting, keeps the project on no, and deletes it and returns to the library on yes", async () => {
    const b = await start([false, true]);
    const id = await insertProject(b, { name: "Amp" });
    await b.execute("INSERT INTO tasks (project_id, title) VALUES (?, ?)", [id, "Order tubes"]);
    const { wrapper, router } = await openDetail(b, `/projects/${id}`);

    await click(b, wrapper, "Delete");
    expect(await b.sql("SELECT id FROM projects")).toEqual([{ id }]);
    expect(router.currentRoute.value.fullPath).toBe(`/projects/${id}`);
    expect(wrapper.find("header h1").text()).toBe("Amp");

    // The question names the project as it stands in the form, or none when that is empty.
    await wrapper.find('input[placeholder="Name"]').setValue("");
    await click(b, wrapper, "Delete");
    await settled(b);
    expect(b.calls.filter((call) => call.cmd === "plugin:dialog|confirm").map((call) => call.args)).toEqual([
      { message: "Delete Amp?" },
      { message: "Delete this project?" },
    ]);
    expect(await b.sql("SELECT id FROM projects")).toEqual([]);
    expect(await b.sql("SELECT id FROM tasks")).toEqual([]);
    expect(router.currentRoute.value.fullPath).toBe("/");
    expect(wrapper.find(".library-stand").exists()).toBe(true);
  });
});
