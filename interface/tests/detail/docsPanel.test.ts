import { afterEach, expect, it, vi } from "vitest";
import { installRealBridge, type RealBridge } from "../support/realBridge";
import { buttonNamed, click, insertProject, openDetail, prepareDatabase, queriesOf, settled } from "./detailScreen";

let bridge: RealBridge | undefined;

afterEach(async () => {
  vi.useRealTimers();
  await bridge?.close();
  bridge = undefined;
});

function fieldValue(wrapper: Awaited<ReturnType<typeof openDetail>>["wrapper"], selector: string): string {
  return (wrapper.find(selector).element as HTMLInputElement).value;
}

it("shows the fallback, inserts the document on the first save and updates it on the second", async () => {
  const b = (bridge = await installRealBridge());
  await prepareDatabase(b);
  const id = await insertProject(b, { name: "Amp" });
  await b.execute("INSERT INTO project_logs (project_id, title, content) VALUES (?, ?, ?)", [
    id,
    "Build log",
    "Day one",
  ]);
  const { wrapper } = await openDetail(b, `/projects/${id}?tab=docs`);
  expect(fieldValue(wrapper, "input.doc-title-input")).toBe("Build log");
  expect(fieldValue(wrapper, "textarea.doc-editor")).toBe("Day one");

  await wrapper.find("input.doc-title-input").setValue("");
  await wrapper.find("textarea.doc-editor").setValue("Bias the tubes");
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  await buttonNamed(wrapper, "Save").trigger("click");
  await settled(b);

  expect(await b.sql("SELECT title, content FROM project_docs WHERE project_id = ?", [id])).toEqual([
    { title: "Project Notes", content: "Bias the tubes" },
  ]);
  // The field keeps what was typed; only a reload would show the stored title.
  expect(fieldValue(wrapper, "input.doc-title-input")).toBe("");
  expect(buttonNamed(wrapper, "Saved").exists()).toBe(true);
  vi.advanceTimersByTime(1399);
  await settled(b);
  expect(buttonNamed(wrapper, "Saved").exists()).toBe(true);
  vi.advanceTimersByTime(1);
  await settled(b);
  expect(buttonNamed(wrapper, "Save").exists()).toBe(true);
  vi.useRealTimers();

  await wrapper.find("input.doc-title-input").setValue("Plan");
  await wrapper.find("textarea.doc-editor").setValue("Order parts");
  await click(b, wrapper, "Save");
  expect(await b.sql("SELECT title, content FROM project_docs")).toEqual([{ title: "Plan", content: "Order parts" }]);
  const writes = queriesOf(b, "plugin:sql|execute").map((query) => query.split(" ")[0]);
  expect(writes).toEqual(["INSERT", "UPDATE"]);
  // Saving the document reloads nothing.
  expect(queriesOf(b).filter((query) => query.startsWith("SELECT * FROM projects"))).toHaveLength(1);
});
