import type { VueWrapper } from "@vue/test-utils";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Category } from "../../src/data";
import SettingsView from "../../src/views/SettingsView.vue";
import { mountScreen, useScreenBridge, texts } from "../shell/screenHarness";
import { DEFAULT_CATEGORY_NAMES_BY_NAME } from "../support/defaultCategoryNames";
import { present } from "../support/present";

const bridge = useScreenBridge();
let wrapper: VueWrapper;

const DEFAULTS_BY_NAME = DEFAULT_CATEGORY_NAMES_BY_NAME;

beforeEach(async () => {
  ({ wrapper } = await mountScreen(bridge(), SettingsView));
});

afterEach(() => {
  wrapper.unmount();
});

const shownNames = () => texts(wrapper, ".category-settings-list .resource-item span");
const storedCategories = () => bridge().sql<Category>("SELECT * FROM categories ORDER BY id");

async function addCategory(typed: string) {
  await wrapper.find('input[placeholder="Category name"]').setValue(typed);
  await wrapper.find(".panel-heading button.button").trigger("click");
  await bridge().idle();
}

async function removeCategory(name: string) {
  const row = wrapper.findAll(".resource-item").find((item) => item.find("span").text() === name);
  await present(row, `the row ${name}`).find("button.icon-button.danger").trigger("click");
  await bridge().idle();
}

describe("SettingsView", () => {
  it("makes the schema before it reads, and lists the defaults by name", () => {
    const sent = bridge().calls.map((call) => call.cmd);
    expect(sent).toEqual(["plugin:sql|load", ...Array(16).fill("plugin:sql|execute"), "plugin:sql|select"]);
    expect(bridge().statements()[16]?.query).toBe("SELECT * FROM categories ORDER BY name ASC");
    expect(shownNames()).toEqual(DEFAULTS_BY_NAME);
  });

  it("stores a typed name without its surrounding blanks and empties the field", async () => {
    await addCategory("  Woodwork \t");
    expect((await storedCategories()).map((category) => category.name)).toContain("Woodwork");
    expect(shownNames()).toContain("Woodwork");
    expect((wrapper.find('input[placeholder="Category name"]').element as HTMLInputElement).value).toBe("");
  });

  it("ignores a blank name without sending anything", async () => {
    const before = bridge().calls.length;
    await addCategory("   ");
    expect(bridge().calls.length).toBe(before);
    expect((wrapper.find('input[placeholder="Category name"]').element as HTMLInputElement).value).toBe("   ");
  });

  it("compares names exactly: a duplicate is ignored, another letter case is a new category", async () => {
    await addCategory(" Media ");
    expect(shownNames()).toEqual(DEFAULTS_BY_NAME);
    expect((wrapper.find('input[placeholder="Category name"]').element as HTMLInputElement).value).toBe("");

    await addCategory("media");
    expect(shownNames()).toEqual([...DEFAULTS_BY_NAME, "media"]);
  });

  it("brings a deleted default category back at once, with a new id, and asks nothing", async () => {
    const idOf = async (name: string) => (await storedCategories()).find((category) => category.name === name)?.id;
    const oldId = await idOf("Media");
    await removeCategory("Media");
    expect(shownNames()).toEqual(DEFAULTS_BY_NAME);
    // SQLite spends an AUTOINCREMENT value on every ignored insert too, so the
    // new id is larger than the old one but not necessarily the next.
    expect(await idOf("Media")).toBeGreaterThan(present(oldId));
    expect(bridge().calls.some((call) => call.cmd.startsWith("plugin:dialog"))).toBe(false);
  });

  it("deletes a category the user added for good", async () => {
    await addCategory("Woodwork");
    await removeCategory("Woodwork");
    expect(shownNames()).toEqual(DEFAULTS_BY_NAME);
    expect((await storedCategories()).map((category) => category.name)).not.toContain("Woodwork");
  });
});
