import { mount } from "@vue/test-utils";
import { describe, expect, it } from "vitest";
import ProjectFields from "../../src/components/ProjectFields.vue";
import type { ProjectInput } from "../../src/data";

function record(): ProjectInput {
  return { name: "Lamp", category: "", description: "", status: "Idea", priority: "Normal", progress: 0 };
}

describe("ProjectFields", () => {
  it.each([
    ["input[placeholder='Name']", "Desk lamp", { name: "Desk lamp" }],
    ["textarea", "Brass and oak", { description: "Brass and oak" }],
    ["select:nth-of-type(2)", "Paused", { status: "Paused" }],
    ["select:nth-of-type(3)", "High", { priority: "High" }],
    ["input[type='number']", "42", { progress: 42 }],
    ["input[type='number']", "", { progress: "" }],
  ])("hands %s's edit to %j back as a new record and leaves the given one", async (selector, typed, changed) => {
    const given = record();
    const handed: ProjectInput[] = [];
    const wrapper = mount(ProjectFields, {
      props: {
        project: given,
        categories: [],
        "onUpdate:project": (next: ProjectInput) => handed.push(next),
      },
    });

    await wrapper.get(selector).setValue(typed);

    expect(handed).toEqual([{ ...record(), ...changed }]);
    expect(given).toEqual(record());
    wrapper.unmount();
  });
});
