import { describe, expect, it } from "vitest";
import {
  filterProjects,
  groupByCategory,
  initials,
  openCardCount,
  shownPrefix,
  statusClass,
} from "../../src/views/projectLibrary";

describe("initials", () => {
  it.each([
    ["Guitar Pedal Build", "GP"],
    ["amp", "A"],
    ["tube  \t amp rebuild", "TA"],
    // The leading blank leaves an empty first piece, so only one letter shows.
    [" leading blank", "L"],
    ["", ""],
  ])("%j gives %j", (name, expected) => {
    expect(initials(name)).toBe(expected);
  });
});

describe("statusClass", () => {
  it.each([
    ["Finished", ["is-done"]],
    ["Paused", ["is-paused"]],
    ["Idea", ["is-planning"]],
    ["Archived", ["is-archived"]],
    ["Abandoned", ["is-archived"]],
    ["Active", []],
    ["finished", []],
    ["", []],
  ])("%j gives %j", (status, expected) => {
    expect(statusClass(status)).toEqual(expected);
  });
});

describe("groupByCategory", () => {
  it("orders groups by the locale, not by character code, and keeps the order within a group", () => {
    const rows = [
      { name: "one", category: "Website / Brand", status: "Active" },
      { name: "two", category: "apps / tools", status: "Active" },
      { name: "three", category: "", status: "Active" },
      { name: "four", category: "Website / Brand", status: "Active" },
      { name: "five", category: "Zines", status: "Active" },
    ];
    const groups = groupByCategory(rows);
    expect(groups.map((group) => group.category)).toEqual(["apps / tools", "Uncategorised", "Website / Brand", "Zines"]);
    expect(groups[2]?.projects.map((project) => project.name)).toEqual(["one", "four"]);
  });
});

describe("filterProjects", () => {
  const rows = [
    { name: "Amp Rebuild", category: "Hardware / Mods", status: "Active" },
    { name: "Logo", category: "Website / Brand", status: "Finished" },
    { name: "Ideas", category: "", status: "finished" },
  ];

  it.each([
    ["", "All", ["Amp Rebuild", "Logo", "Ideas"]],
    ["AMP", "All", ["Amp Rebuild"]],
    ["mods", "All", ["Amp Rebuild"]],
    // The search text is not trimmed.
    [" amp", "All", []],
    ["", "Active", ["Amp Rebuild", "Ideas"]],
    ["", "Archived", ["Logo"]],
    ["brand", "Active", []],
  ] as const)("search %j with filter %s keeps %j", (search, filter, expected) => {
    expect(filterProjects(rows, search, filter).map((project) => project.name)).toEqual(expected);
  });
});

describe("shownPrefix", () => {
  const groups = [
    { category: "A", projects: ["a1", "a2", "a3"] },
    { category: "B", projects: ["b1", "b2"] },
    { category: "C", projects: ["c1"] },
  ];
  const drawn = (collapsed: string[], budget: number) =>
    shownPrefix(groups, (name) => collapsed.includes(name), budget).map(
      (group) => `${group.category}${group.collapsed ? "-" : ""}:${group.shown.join(",")}`,
    );

  it.each([
    ["cuts inside a group and draws nothing after it", [], 2, ["A:a1,a2"]],
    ["ends at a group's last card", [], 3, ["A:a1,a2,a3"]],
    ["runs into the next group", [], 4, ["A:a1,a2,a3", "B:b1"]],
    ["draws everything once the budget is spent on it", [], Number.POSITIVE_INFINITY, ["A:a1,a2,a3", "B:b1,b2", "C:c1"]],
    ["spends nothing on a collapsed group", ["A"], 2, ["A-:", "B:b1,b2"]],
    ["keeps a collapsed group after the last complete one", ["C"], 5, ["A:a1,a2,a3", "B:b1,b2", "C-:"]],
    ["draws no group of an empty budget but the collapsed ones before it", ["A"], 0, ["A-:"]],
  ])("%s", (_case, collapsed, budget, expected) => {
    expect(drawn(collapsed, budget)).toEqual(expected);
  });

  it("hands a complete group its own list, so a settled library copies nothing", () => {
    const [first] = shownPrefix(groups, () => false, 10);
    expect(first?.shown).toBe(groups[0]?.projects);
  });

  it("counts the cards of the open groups", () => {
    expect(openCardCount(groups, (name) => name === "B")).toBe(4);
  });
});
