import { existsSync } from "node:fs";
import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { invokeCommand, toAssetUrl } from "../../src/data";
import { installRealBridge, type RealBridge } from "./realBridge";

let bridge: RealBridge | undefined;

afterEach(async () => {
  await bridge?.close();
  bridge = undefined;
});

describe("installRealBridge", () => {
  it("matches answers to requests sent without waiting, and rejects with the host's text", async () => {
    bridge = await installRealBridge();
    await invokeCommand("plugin:sql|load", { db: "sqlite:tarnwick.db" });

    const answers = await Promise.allSettled([
      invokeCommand("plugin:sql|select", { db: "sqlite:tarnwick.db", query: "SELECT ? AS n", values: [1] }),
      invokeCommand("plugin:sql|close", { db: "sqlite:tarnwick.db" }),
      invokeCommand("plugin:sql|select", { db: "sqlite:tarnwick.db", query: "SELECT ? AS n", values: ["two"] }),
    ]);

    expect(answers).toEqual([
      { status: "fulfilled", value: [{ n: 1 }] },
      { status: "rejected", reason: "Command plugin:sql|close not allowed by ACL" },
      { status: "fulfilled", value: [{ n: "two" }] },
    ]);
  });

  it("carries a value at the database's limit both ways, every character of it escaped", async () => {
    bridge = await installRealBridge();
    await invokeCommand("plugin:sql|load", { db: "sqlite:tarnwick.db" });
    // 8 MiB, the SQL bridge's value limit, of a character JSON writes in six.
    const value = "\u0001".repeat(8 * 1024 * 1024);
    const rows = await invokeCommand<{ v: string }[]>("plugin:sql|select", {
      db: "sqlite:tarnwick.db",
      query: "SELECT ? AS v",
      values: [value],
    });
    expect(rows).toHaveLength(1);
    expect(rows[0]?.v.length).toBe(value.length);
    expect(rows[0]?.v === value).toBe(true);
  });

  it("keeps the database in its own data folder and records the page's calls as sent", async () => {
    bridge = await installRealBridge();
    await invokeCommand("plugin:sql|load", { db: "sqlite:tarnwick.db", dropped: undefined, odd: Number.NaN });
    expect(existsSync(join(bridge.dataHome, "com.local.tarnwick", "tarnwick.db"))).toBe(true);
    expect(bridge.calls).toEqual([{ cmd: "plugin:sql|load", args: { db: "sqlite:tarnwick.db", odd: null } }]);

    await bridge.sql("SELECT 1");
    expect(bridge.calls).toHaveLength(1);
  });

  it("answers dialogs from the scripted list and then with nothing", async () => {
    bridge = await installRealBridge({ dialogAnswers: [true, "/home/me/Pictures/cover.png"] });
    const pick = { options: { multiple: false, directory: false } };
    expect(await invokeCommand("plugin:dialog|confirm", { message: "Delete?" })).toBe(true);
    expect(await invokeCommand("plugin:dialog|open", pick)).toBe("/home/me/Pictures/cover.png");
    expect(await invokeCommand("plugin:dialog|open", pick)).toBeNull();
    expect(await invokeCommand("plugin:dialog|confirm", { message: "Delete?" })).toBe(false);
  });

  it("puts the host's dialog script in place of confirm(), asking through the bridge", async () => {
    bridge = await installRealBridge({ dialogAnswers: [true, { fail: "no display" }] });
    expect(await window.confirm("Delete Amp?")).toBe(true);
    await expect(window.confirm(42 as unknown as string)).rejects.toBe("no display");
    expect(bridge.calls).toEqual([
      { cmd: "plugin:dialog|confirm", args: { message: "Delete Amp?" } },
      { cmd: "plugin:dialog|confirm", args: { message: "42" } },
    ]);
  });

  it("logs explorer launches instead of making them", async () => {
    bridge = await installRealBridge();
    const file = join(bridge.dataHome, "notes.txt");
    await writeFile(file, "x");
    expect(bridge.revealLog()).toEqual([]);
    await invokeCommand("reveal_path", { path: file });
    expect(bridge.revealLog()).toHaveLength(1);
    expect(JSON.stringify(bridge.revealLog())).toContain("notes.txt");
  });

  it("converts paths as the host's page script does", async () => {
    bridge = await installRealBridge();
    expect(toAssetUrl("/home/me/Pictures/my cover.png")).toBe(
      "asset://localhost/%2Fhome%2Fme%2FPictures%2Fmy%20cover.png",
    );
  });
});
