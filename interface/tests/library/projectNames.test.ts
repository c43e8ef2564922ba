// Names as a database made by another program may hold them: NULL where the
// table allows it, and characters past U+FFFF at the start of a piece.
import type { VueWrapper } from "@vue/test-utils";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import DocsView from "../../src/views/DocsView.vue";
import ProjectsView from "../../src/views/ProjectsView.vue";
import { mountScreen, seedProjects, texts, useScreenBridge } from "../shell/screenHarness";
import { createProjectsTableMadeElsewhere } from "../support/projectRows";

const bridge = useScreenBridge();
let wrapper: VueWrapper | undefined;

beforeEach(async () => {
  await createProjectsTableMadeElsewhere(bridge(), { from: "name TEXT NOT NULL", to: "name TEXT" });
  await seedProjects(bridge(), [
    { name: null, category: "Media", updated_at: "2024-05-03 00:00:00" },
    { name: "🎸 tube amp", category: "Music / Guitars", updated_at: "2024-05-02 00:00:00" },
    { name: "Pedal", category: "Music / Guitars", updated_at: "2024-05-01 00:00:00" },
  ]);
});

afterEach(() => {
  wrapper?.unmount();
  wrapper = undefined;
});

describe("the library", () => {
  it("draws a nameless card with empty name and initials, and whole characters as initials", async () => {
    ({ wrapper } = await mountScreen(bridge(), ProjectsView));
    expect(texts(wrapper, ".tarn-card h3")).toEqual(["", "🎸 tube amp", "Pedal"]);
    expect(texts(wrapper, ".tarn-thumb")).toEqual(["", "🎸T", "P"]);
  });

  it("gives a nameless card's cover the empty name as its alternative text", async () => {
    await seedProjects(bridge(), [{ name: null, cover_image_path: "https://example.com/a.png" }]);
    ({ wrapper } = await mountScreen(bridge(), ProjectsView));
    expect(wrapper.find(".tarn-thumb img").attributes("alt")).toBe("");
  });

  it.each([
    ["media", [""]],
    ["pedal", ["Pedal"]],
    ["🎸", ["🎸 tube amp"]],
    ["", ["", "🎸 tube amp", "Pedal"]],
  ])("the search %j reads a NULL name as the empty name: %j", async (search, expected) => {
    ({ wrapper } = await mountScreen(bridge(), ProjectsView));
    await wrapper.find(".tarn-search input").setValue(search);
    expect(texts(wrapper, ".tarn-card h3")).toEqual(expected);
  });
});

describe("the documents directory", () => {
  it("lists a nameless project with an empty name", async () => {
    ({ wrapper } = await mountScreen(bridge(), DocsView));
    expect(texts(wrapper, ".doc-directory-row h3")).toEqual(["", "🎸 tube amp", "Pedal"]);
    expect(texts(wrapper, ".doc-directory-row p")[0]).toBe("Media · Active");
  });

  it.each([
    ["PEDAL", ["Pedal"]],
    ["x", []],
  ])("the search %j reads a NULL name as the empty name: %j", async (search, expected) => {
    ({ wrapper } = await mountScreen(bridge(), DocsView));
    await wrapper.find("input.search-input").setValue(search);
    expect(texts(wrapper, ".doc-directory-row h3")).toEqual(expected);
  });
});
