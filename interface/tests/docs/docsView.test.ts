import { mount, type VueWrapper } from "@vue/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import AppShell from "../../src/AppShell.vue";
import DocsView from "../../src/views/DocsView.vue";
import { memoryRouter, mountScreen, seedProjects, useScreenBridge, texts } from "../shell/screenHarness";

const bridge = useScreenBridge();
let wrapper: VueWrapper | undefined;

afterEach(() => {
  wrapper?.unmount();
  wrapper = undefined;
});

const SEED = [
  { name: "Guitar Pedal", category: "Music / Guitars", status: "Finished", updated_at: "2024-06-03 00:00:00" },
  { name: "Website refresh", category: "Website / Brand", status: "", updated_at: "2024-06-02 00:00:00" },
  { name: "pedalboard", updated_at: "2024-06-01 00:00:00" },
];

describe("DocsView", () => {
  it("lists every project with its category and status, each row leading to the Docs tab", async () => {
    const ids = await seedProjects(bridge(), SEED);
    ({ wrapper } = await mountScreen(bridge(), DocsView));
    const rows = wrapper.findAll("a.doc-directory-row");
    expect(rows.map((row) => row.find("h3").text())).toEqual(["Guitar Pedal", "Website refresh", "pedalboard"]);
    expect(rows.map((row) => row.find("p").text())).toEqual([
      "Music / Guitars · Finished",
      "Website / Brand · Idea",
      "Project · Active",
    ]);
    expect(rows.map((row) => row.attributes("href"))).toEqual(ids.map((id) => `/projects/${id}?tab=docs`));
  });

  it.each([
    ["PEDAL", ["Guitar Pedal", "pedalboard"]],
    ["guitars", []],
    ["refresh", ["Website refresh"]],
    ["", ["Guitar Pedal", "Website refresh", "pedalboard"]],
  ])("the search %j matches names only, ignoring case: %j", async (search, expected) => {
    await seedProjects(bridge(), SEED);
    ({ wrapper } = await mountScreen(bridge(), DocsView));
    await wrapper.find("input.search-input").setValue(search);
    expect(texts(wrapper, ".doc-directory-row h3")).toEqual(expected);
  });

  it("shows the same directory at /docs/7 as at /docs", async () => {
    await seedProjects(bridge(), SEED);
    const render = async (path: string) => {
      const router = memoryRouter();
      await router.push(path);
      const shell = mount(AppShell, { global: { plugins: [router] } });
      await bridge().idle();
      const html = shell.find("main.main").html();
      shell.unmount();
      return html;
    };
    const plain = await render("/docs");
    expect(plain).toContain("Website refresh");
    expect(await render("/docs/7")).toBe(plain);
  });
});
