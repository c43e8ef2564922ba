// The project library in the real web view: a project created through the
// New Project dialog lands in the database with its defaults and shows as a
// card in its category's group.
import { By } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startApp, type App } from "../../support/app";
import { button, find, textOf, typeInto, waitForRows, waitForSchema, waitForText } from "./flowSupport";

describe("the project library", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp();
    await waitForSchema(app);
  });
  afterAll(async () => {
    await app?.close();
  });

  it("creates a project through the New Project dialog, with the defaults, in its group", async () => {
    const { driver } = app;
    await waitForText(driver, await find(driver, ".empty-state"), "No projects found.");

    await (await button(driver, "New Project")).click();
    const dialog = await find(driver, ".modal-backdrop .modal-panel");
    const selects = await dialog.findElements(By.css(".form-grid select"));
    expect(selects).toHaveLength(3);
    // The first category by name is chosen once the categories have loaded.
    await driver.wait(async () => (await selects[0]!.getAttribute("value")) === "Apps / Tools", 10_000);

    await typeInto(await dialog.findElement(By.css('input[placeholder="Name"]')), "Guitar Pedal Build");
    await (await button(driver, "Create Project", ".modal-actions")).click();

    const card = await find(driver, ".tarn-category .tarn-card");
    expect(await driver.findElements(By.css(".modal-backdrop"))).toHaveLength(0);
    const group = await card.findElement(By.xpath("ancestor::section[contains(@class, 'tarn-category')]"));
    expect(await textOf(group.findElement(By.css(".tarn-category-heading h2")))).toBe("Apps / Tools");
    expect(await textOf(group.findElement(By.css(".tarn-category-heading small")))).toBe("1 projects");
    expect(await textOf(card.findElement(By.css("h3")))).toBe("Guitar Pedal Build");
    expect(await textOf(card.findElement(By.css(".tarn-thumb")))).toBe("GP");
    expect(await textOf(card.findElement(By.css(".tarn-status")))).toBe("Idea");
    expect(await textOf(driver.findElement(By.css(".tarn-hero p:not(.eyebrow)")))).toBe(
      "1 projects across 1 categories",
    );

    const [row] = await waitForRows(
      app,
      "the new project's row",
      "SELECT * FROM projects",
      [],
      (rows) => rows.length === 1,
    );
    expect(row).toMatchObject({
      name: "Guitar Pedal Build",
      category: "Apps / Tools",
      description: "",
      status: "Idea",
      priority: "Normal",
      progress: 0,
      cover_image_path: "",
    });
    expect(row!.updated_at).toMatch(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
    expect(await textOf(card.findElement(By.css("footer span")))).toBe(String(row!.updated_at));
  });
});
