import { beforeEach, describe, expect, it } from "vitest";
import { categoriesRepo, ensureSchema } from "../../src/data";
import { useRealBridge } from "../support/useRealBridge";
import { DEFAULT_CATEGORY_NAMES_BY_NAME } from "../support/defaultCategoryNames";

const bridge = useRealBridge();

const DEFAULTS_BY_NAME = DEFAULT_CATEGORY_NAMES_BY_NAME;

beforeEach(async () => {
  await ensureSchema();
});

describe("categoriesRepo", () => {
  it.each([
    ["an existing name with blanks around it", "  Media  ", DEFAULTS_BY_NAME],
    ["the same name in small letters", "media", [...DEFAULTS_BY_NAME, "media"]],
    [
      "a new name with blanks around it",
      " Sketches\t",
      [...DEFAULTS_BY_NAME.slice(0, 7), "Sketches", "Website / Brand"],
    ],
  ])("create of %s leaves the names in character order", async (_case, name, names) => {
    await expect(categoriesRepo.create(name)).resolves.toBeUndefined();
    expect((await categoriesRepo.all()).map((c) => c.name)).toEqual(names);
  });

  it("removes only the category with that id", async () => {
    await categoriesRepo.remove(3);
    const remaining = await bridge().sql<{ id: number }>("SELECT id FROM categories ORDER BY id");
    expect(remaining.map((c) => c.id)).toEqual([1, 2, 4, 5, 6, 7, 8]);
  });
});
