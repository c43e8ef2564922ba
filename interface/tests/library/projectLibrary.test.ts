import { describe, expect, it } from "vitest";
import { filterProjects, groupByCategory, initials, statusClass } from "../../src/library/projectLibrary";

describe("initials", () => {
  it.each([
    ["Guitar Pedal Build", "GP"],
    ["amp", "A"],
    ["tube  \t amp rebuild", "TA"],
    // The leading blank leaves an empty first piece, so only one letter shows.
    [" leading blank", "L"],
    ["", ""],
    // A character is a code point, never half of a surrogate pair.
    ["🎸 tube amp", "🎸T"],
    ["amp 𝔡river", "A𝔡"],
    ["\u{1F3B8}\u{1F3B9} duo", "\u{1F3B8}D"],
    // A name another program left NULL reads as the empty name.
    [null, ""],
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

  it("searches a name another program left NULL as the empty name, its category as usual", () => {
    const nameless = [...rows, { name: null, category: "Media", status: "Active" }];
    expect(filterProjects(nameless, "media", "All").map((project) => project.category)).toEqual(["Media"]);
    expect(filterProjects(nameless, "amp", "All").map((project) => project.name)).toEqual(["Amp Rebuild"]);
  });
});
