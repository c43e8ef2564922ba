// The SQL benchmark is C++ and cannot import the page's statements, so it
// carries copies of them (bench/sql/project_statements.h); they must stay the
// page's own, byte for byte, or the benchmark measures other statements.
import { readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { ensureSchema, projectsRepo } from "../../src/data";
import { useRealBridge } from "../support/useRealBridge";

const bridge = useRealBridge();

const header = readFileSync(
  join(resolve(dirname(fileURLToPath(import.meta.url)), "../../.."), "bench/sql/project_statements.h"),
  "utf8",
);

// The text of `inline constexpr std::string_view name = "..." "...";`: the
// adjacent literals joined, their escapes read.
function headerText(name: string): string {
  const definition = new RegExp(`inline constexpr std::string_view ${name} =((?:\\s*"(?:[^"\\\\]|\\\\.)*")+);`).exec(
    header,
  );
  if (definition?.[1] === undefined) throw new Error(`bench/sql/project_statements.h defines no ${name}`);
  return [...definition[1].matchAll(/"((?:[^"\\]|\\.)*)"/g)]
    .map(([, literal = ""]) => literal.replace(/\\(.)/g, "$1"))
    .join("");
}

// The statements the page sent, in order.
function sent(): string[] {
  return bridge()
    .calls.filter((call) => call.cmd === "plugin:sql|execute" || call.cmd === "plugin:sql|select")
    .map((call) => String(call.args.query));
}

describe("the SQL benchmark's statements", () => {
  it("create the projects table as the schema step does", async () => {
    await ensureSchema();
    const created = headerText("kCreateProjects");
    expect(created).toMatch(/^CREATE TABLE IF NOT EXISTS projects \(/);
    expect(sent()).toContain(created);
  });

  it("are the library's insert of a new project and its read of every project", async () => {
    await ensureSchema();
    bridge().calls.splice(0);
    await projectsRepo.create({ name: "Lamp" });
    await projectsRepo.all();
    expect(sent()).toEqual([headerText("kInsertProject"), headerText("kSelectProjects")]);
  });
});
