import { describe, expect, it } from "vitest";
import {
  filterProjects,
  groupByCategory,
  initials,
  openCardCount,
  shownCounts,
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
    expect(groups.map((group) => group.category)).toEqual([
      "apps / tools",
      "Uncategorised",
      "Website / Brand",
      "Zines",
    ]);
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

describe("shownCounts", () => {
  const groups = [
    { category: "A", projects: ["a1", "a2", "a3"] },
    { category: "B", projects: ["b1", "b2"] },
    { category: "C", projects: ["c1"] },
  ];

  it.each([
    ["cuts inside a group and draws nothing after it", [], 2, [2, 0, 0]],
    ["ends at a group's last card", [], 3, [3, 0, 0]],
    ["runs into the next group", [], 4, [3, 1, 0]],
    ["draws everything of an endless budget", [], Number.POSITIVE_INFINITY, [3, 2, 1]],
    ["spends nothing on a collapsed group", ["A"], 2, [0, 2, 0]],
    ["draws nothing of an empty budget", [], 0, [0, 0, 0]],
  ])("%s", (_case, collapsed, budget, expected) => {
    expect(shownCounts(groups, (name) => collapsed.includes(name), budget)).toEqual(expected);
  });

  it("counts the cards of the open groups", () => {
    expect(openCardCount(groups, (name) => name === "B")).toBe(4);
  });
});
