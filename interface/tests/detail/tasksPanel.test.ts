import { afterEach, expect, it } from "vitest";
import { installRealBridge, type RealBridge } from "../support/realBridge";
import { click, insertProject, openDetail, prepareDatabase, queriesOf, settled } from "./detailScreen";
import { present } from "../support/present";

let bridge: RealBridge | undefined;

afterEach(async () => {
  await bridge?.close();
  bridge = undefined;
});

it("adds tasks newest first with their blanks, ignores a blank title, and stores a status change at once", async () => {
  const b = (bridge = await installRealBridge());
  await prepareDatabase(b);
  const id = await insertProject(b, { name: "Amp" });
  const { wrapper } = await openDetail(b, `/projects/${id}?tab=tasks`);
  expect(wrapper.find(".task-list .empty-state").text()).toBe("No tasks yet.");

  const title = wrapper.find('input[placeholder="Task title"]');
  await title.setValue("Order tubes");
  await click(b, wrapper, "Add Task");
  await wrapper.find(".task-form select").setValue("Doing");
  await title.setValue("  Wire the board  ");
  await click(b, wrapper, "Add Task");
  await title.setValue("   ");
  await click(b, wrapper, "Add Task");

  expect(queriesOf(b, "plugin:sql|execute").filter((query) => query.startsWith("INSERT INTO tasks"))).toHaveLength(2);
  expect((title.element as HTMLInputElement).value).toBe("   ");
  expect((wrapper.find(".task-form select").element as HTMLSelectElement).value).toBe("Doing");
  expect(wrapper.find(".empty-state").exists()).toBe(false);
  const rows = wrapper.findAll(".task-row");
  expect(rows.map((row) => row.find(".task-title").text())).toEqual(["Wire the board", "Order tubes"]);
  expect(rows.map((row) => (row.find("select").element as HTMLSelectElement).value)).toEqual(["Doing", "Todo"]);
  expect(rows.map((row) => row.find("small").text())).toEqual(["No due date", "No due date"]);
  expect(await b.sql("SELECT title, status FROM tasks ORDER BY id")).toEqual([
    { title: "Order tubes", status: "Todo" },
    { title: "  Wire the board  ", status: "Doing" },
  ]);

  await present(rows[1]).find("select").setValue("Done");
  await settled(b);
  expect(await b.sql("SELECT title, status, description, priority, due_date FROM tasks ORDER BY id")).toEqual([
    { title: "Order tubes", status: "Done", description: "", priority: "Normal", due_date: null },
    { title: "  Wire the board  ", status: "Doing", description: "", priority: "Normal", due_date: null },
  ]);
  const reloaded = wrapper.findAll(".task-row select").map((select) => (select.element as HTMLSelectElement).value);
  expect(reloaded).toEqual(["Doing", "Done"]);
  // The status change reloaded the screen: the tasks were read again after the update.
  const selectsAfterUpdate = b.calls.slice(
    b.calls.findIndex((call) => String(call.args.query).startsWith("UPDATE tasks")),
  );
  expect(selectsAfterUpdate.some((call) => String(call.args.query).startsWith("SELECT * FROM tasks"))).toBe(true);
});
