import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { SqlDatabase, getDatabase, invokeCommand, toAssetUrl } from "../../src/data";
import { installFakeBridge, settle, type FakeBridge } from "../support/fakeBridge";
import { present } from "../support/present";

let bridge: FakeBridge;

beforeEach(() => {
  bridge = installFakeBridge();
});

afterEach(() => {
  bridge.uninstall();
});

function onlyCall() {
  expect(bridge.calls).toHaveLength(1);
  return present(bridge.calls[0], "a call");
}

describe("invokeCommand", () => {
  it("sends an empty argument object when none is given and hands options on", async () => {
    const bare = invokeCommand("reveal_path");
    const withOptions = invokeCommand("plugin:dialog|confirm", { message: "Sure?" }, { headers: { a: "b" } });
    const [first, second] = bridge.calls;
    expect(first).toMatchObject({ cmd: "reveal_path", args: {}, options: undefined });
    expect(second).toMatchObject({
      cmd: "plugin:dialog|confirm",
      args: { message: "Sure?" },
      options: { headers: { a: "b" } },
    });
    present(first).resolve({ any: ["json"] });
    present(second).reject("Command plugin:dialog|confirm not allowed by ACL");
    await expect(bare).resolves.toEqual({ any: ["json"] });
    await expect(withOptions).rejects.toBe("Command plugin:dialog|confirm not allowed by ACL");
  });
});

describe("toAssetUrl", () => {
  it.each([
    ["C:\\Pictures\\my cover.png", "C%3A%5CPictures%5Cmy%20cover.png"],
    ["/home/me/Pictures/my cover.png", "%2Fhome%2Fme%2FPictures%2Fmy%20cover.png"],
  ])("hands %s to the bridge whole under the asset protocol", (path, encoded) => {
    const url = toAssetUrl(path);
    expect(url.endsWith(`/${encoded}`)).toBe(true);
    expect(url.startsWith("asset:")).toBe(true);
    expect(bridge.conversions).toEqual([{ path, protocol: "asset" }]);
  });
});

describe("SqlDatabase", () => {
  const db = new SqlDatabase("sqlite:tarnwick.db");

  it.each([
    ["execute without values", () => db.execute("DELETE FROM tasks")],
    ["execute with null values", () => db.execute("DELETE FROM tasks", null)],
    ["select without values", () => db.select("SELECT 1")],
    ["select with undefined values", () => db.select("SELECT 1", undefined)],
  ])("%s sends an empty list", (_name, run) => {
    void run();
    const call = onlyCall();
    expect(Object.keys(call.args)).toEqual(["db", "query", "values"]);
    expect(call.args.values).toEqual([]);
    expect(call.args.db).toBe("sqlite:tarnwick.db");
  });

  it("sends values in placeholder order and reads an execute answer as [rows affected, last id]", async () => {
    const result = db.execute("UPDATE t SET a=? WHERE id=?", ["x", 7]);
    const call = onlyCall();
    expect(call).toMatchObject({
      cmd: "plugin:sql|execute",
      args: { db: "sqlite:tarnwick.db", query: "UPDATE t SET a=? WHERE id=?", values: ["x", 7] },
    });
    call.resolve([3, 42]);
    await expect(result).resolves.toEqual({ rowsAffected: 3, lastInsertId: 42 });
  });

  it("select answers the host's rows unchanged", async () => {
    const rows = [{ id: 1, name: "Media", note: null }];
    const result = db.select("SELECT * FROM categories");
    onlyCall().resolve(rows);
    await expect(result).resolves.toBe(rows);
  });

  it("load keeps the handle the host answered, not the url asked for", async () => {
    const loaded = SqlDatabase.load("sqlite:tarnwick.db");
    const call = onlyCall();
    expect(call).toMatchObject({ cmd: "plugin:sql|load", args: { db: "sqlite:tarnwick.db" } });
    call.resolve("sqlite:answered.db");
    expect((await loaded).path).toBe("sqlite:answered.db");
  });

  it("get names the handle without a word to the host", () => {
    expect(SqlDatabase.get("sqlite:x.db").path).toBe("sqlite:x.db");
    expect(bridge.calls).toHaveLength(0);
  });

  it("close names the handle passed in, not its own", () => {
    void db.close("sqlite:other.db");
    expect(onlyCall()).toMatchObject({ cmd: "plugin:sql|close", args: { db: "sqlite:other.db" } });
  });
});

describe("getDatabase", () => {
  it("sends a load for each call overlapping the first load, and none once one has answered", async () => {
    const first = getDatabase();
    const second = getDatabase();
    await settle();
    expect(bridge.calls.map((call) => call.cmd)).toEqual(["plugin:sql|load", "plugin:sql|load"]);
    for (const call of bridge.calls) {
      expect(call.args).toEqual({ db: "sqlite:tarnwick.db" });
      call.resolve("sqlite:tarnwick.db");
    }
    expect((await first).path).toBe("sqlite:tarnwick.db");
    expect((await second).path).toBe("sqlite:tarnwick.db");

    const third = await getDatabase();
    await settle();
    expect(bridge.calls).toHaveLength(2);
    expect(third.path).toBe("sqlite:tarnwick.db");
  });

  it("stores nothing after a refused load, so the next call loads again", async () => {
    const refused = getDatabase();
    await settle();
    present(bridge.calls[0]).reject("invalid connection url: sqlite:tarnwick.db");
    await expect(refused).rejects.toBe("invalid connection url: sqlite:tarnwick.db");

    const retried = getDatabase();
    await settle();
    expect(bridge.calls).toHaveLength(2);
    expect(present(bridge.calls[1]).cmd).toBe("plugin:sql|load");
    present(bridge.calls[1]).resolve("sqlite:tarnwick.db");
    expect((await retried).path).toBe("sqlite:tarnwick.db");
  });
});
