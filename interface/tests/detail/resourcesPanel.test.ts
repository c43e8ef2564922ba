import { afterEach, describe, expect, it } from "vitest";
import { installRealBridge, type RealBridge } from "../support/realBridge";
import { callsAfter, click, insertProject, openDetail, prepareDatabase, settled } from "./detailScreen";

let bridge: RealBridge | undefined;

afterEach(async () => {
  await bridge?.close();
  bridge = undefined;
});

async function openResources(dialogAnswers: unknown[] = []) {
  const b = (bridge = await installRealBridge({ dialogAnswers }));
  await prepareDatabase(b);
  const id = await insertProject(b, { name: "Amp" });
  const { wrapper } = await openDetail(b, `/projects/${id}?tab=resources`);
  return { b, id, wrapper };
}

function value(wrapper: Awaited<ReturnType<typeof openResources>>["wrapper"], placeholder: string): string {
  return (wrapper.find(`input[placeholder="${placeholder}"]`).element as HTMLInputElement).value;
}

describe("links", () => {
  async function addLink(title: string, url: string) {
    const opened = await openResources();
    await opened.wrapper.find('input[placeholder="Title"]').setValue(title);
    await opened.wrapper.find('input[placeholder="URL"]').setValue(url);
    await click(opened.b, opened.wrapper, "Add Link");
    return { ...opened, stored: await opened.b.sql("SELECT project_id, title, url FROM project_links") };
  }

  it.each([
    ["Datasheet", ""],
    ["", "https://example.com/6l6.pdf"],
  ])("title %j with URL %j is not added and stays in the fields", async (title, url) => {
    const { wrapper, stored } = await addLink(title, url);
    expect(stored).toEqual([]);
    expect([value(wrapper, "Title"), value(wrapper, "URL")]).toEqual([title, url]);
  });

  it.each([
    [" ", " "],
    ["Datasheet", "https://example.com/6l6.pdf"],
  ])("title %j with URL %j is added", async (title, url) => {
    const { id, wrapper, stored } = await addLink(title, url);
    expect(stored).toEqual([{ project_id: id, title, url }]);
    expect([value(wrapper, "Title"), value(wrapper, "URL")]).toEqual(["", ""]);
    const link = wrapper.find(".resource-item a");
    expect(link.attributes()).toMatchObject({ href: url, target: "_blank" });
    expect(link.text()).toBe(title.trim());
  });
});

// The forms belong to the screen, not to the tab: a look at another tab loses nothing typed.
it("keeps what was typed in both forms across a tab switch", async () => {
  const { b, wrapper } = await openResources();
  const typed: [string, string][] = [
    ["Title", "Datasheet"],
    ["URL", "https://example.com/6l6.pdf"],
    ["File path or image URL", "/home/me/amp.png"],
    ["Caption", "Schematic"],
  ];
  for (const [placeholder, text] of typed) await wrapper.find(`input[placeholder="${placeholder}"]`).setValue(text);
  await click(b, wrapper, "Docs");
  await click(b, wrapper, "Resources");
  expect(typed.map(([placeholder]) => [placeholder, value(wrapper, placeholder)])).toEqual(typed);
});

describe("typed paths", () => {
  it("adds nothing for a caption alone, and lists a path without caption on both lines", async () => {
    const { b, id, wrapper } = await openResources();
    await wrapper.find('input[placeholder="Caption"]').setValue("Schematic");
    await click(b, wrapper, "Add Manual Path");
    expect(await b.sql("SELECT id FROM project_files")).toEqual([]);
    expect(value(wrapper, "Caption")).toBe("Schematic");

    await wrapper.find('input[placeholder="Caption"]').setValue("");
    await wrapper.find('input[placeholder="File path or image URL"]').setValue("https://example.com/amp.png");
    await click(b, wrapper, "Add Manual Path");
    expect(await b.sql("SELECT project_id, file_path, file_type, caption FROM project_files")).toEqual([
      { project_id: id, file_path: "https://example.com/amp.png", file_type: "file", caption: "" },
    ]);
    const row = wrapper.find(".resource-item .resource-path");
    expect([row.find("strong").text(), row.find("small").text()]).toEqual([
      "https://example.com/amp.png",
      "https://example.com/amp.png",
    ]);
    expect(value(wrapper, "File path or image URL")).toBe("");
  });
});

describe("pickers", () => {
  it.each([
    [
      "Files",
      ["/home/me/a.png", "/home/me/b.txt", "/home/me/c.wav"],
      { multiple: true, directory: false },
      "file",
      true,
    ],
    ["Files", "/home/me/single.png", { multiple: true, directory: false }, "file", true],
    ["Files", null, { multiple: true, directory: false }, "file", true],
    ["Folder", "/home/me/build", { multiple: false, directory: true }, "folder", true],
    ["Folder", null, { multiple: false, directory: true }, "folder", false],
  ])("%s answered %j stores the picked paths in order", async (button, answer, options, fileType, reloads) => {
    const { b, id, wrapper } = await openResources([answer]);
    await click(b, wrapper, button);

    expect(b.calls.filter((call) => call.cmd === "plugin:dialog|open").map((call) => call.args)).toEqual([{ options }]);
    const picked = answer === null ? [] : Array.isArray(answer) ? answer : [answer];
    expect(await b.sql("SELECT project_id, file_path, file_type, caption FROM project_files ORDER BY id")).toEqual(
      picked.map((path) => ({ project_id: id, file_path: path, file_type: fileType, caption: "" })),
    );
    const after = callsAfter(b, "plugin:dialog|open");
    const reloaded = after.some((call) => String(call.args.query).startsWith("SELECT * FROM projects WHERE id"));
    expect(reloaded).toBe(reloads);
    // A pick that reloads nothing makes no call at all once the dialog has answered.
    expect(reloads ? [] : after).toEqual([]);
    expect(
      wrapper
        .findAll(".resource-path small")
        .map((small) => small.text())
        .sort(),
    ).toEqual([...picked].sort());
  });
});

describe("file and link rows", () => {
  it("reveals a row's path and removes rows at one click", async () => {
    const { b, id, wrapper: first } = await openResources();
    await b.execute("INSERT INTO project_files (project_id, file_path, file_type, caption) VALUES (?, ?, ?, ?)", [
      id,
      "/home/me/build/amp.png",
      "file",
      "Front panel",
    ]);
    await b.execute("INSERT INTO project_links (project_id, title, url) VALUES (?, ?, ?)", [
      id,
      "Forum",
      "https://example.com",
    ]);
    first.unmount();
    const { wrapper } = await openDetail(b, `/projects/${id}?tab=resources`);

    const row = wrapper.find(".resource-path");
    expect([row.find("strong").text(), row.find("small").text()]).toEqual(["Front panel", "/home/me/build/amp.png"]);
    await row.trigger("click");
    await settled(b);
    expect(b.calls.filter((call) => call.cmd === "reveal_path").map((call) => call.args)).toEqual([
      { path: "/home/me/build/amp.png" },
    ]);
    expect(JSON.stringify(b.revealLog())).toContain("/home/me/build/amp.png");

    for (let left = 2; left > 0; left--) {
      expect(wrapper.findAll(".resource-item")).toHaveLength(left);
      await wrapper.find(".icon-button.danger").trigger("click");
      await settled(b);
    }
    expect(b.calls.some((call) => call.cmd === "plugin:dialog|confirm")).toBe(false);
    expect(await b.sql("SELECT id FROM project_files UNION ALL SELECT id FROM project_links")).toEqual([]);
    expect(wrapper.findAll(".resource-item")).toHaveLength(0);
  });
});
