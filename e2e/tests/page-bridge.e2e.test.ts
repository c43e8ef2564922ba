// The page bridge's bounds and its promise that every call settles, in the
// real web view: messages past the size limit, text cut in the middle of a
// character, dialogs past their limits, and answers the shell fails to make.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startApp, type App } from "../support/app";

const kDatabase = "sqlite:tarnwick.db";
const kMessageLimit = 64 * 1024 * 1024;
const kTooLarge = "invalid ipc message: larger than 64 MiB (67108864 bytes)";
// The SQL bridge's value limit.
const kValueLimit = 8 * 1024 * 1024;

// Posts text to the host past the bridge object, as a page can; the reply.
async function postRaw(app: App, text: string): Promise<unknown> {
  return app.driver.executeAsyncScript(
    `const [text, done] = arguments;
     window.webkit.messageHandlers.ipc.postMessage(text).then(done, (error) => done("rejected: " + error));`,
    text,
  );
}

// A select of the length of a value at the SQL bridge's limit, every unit of
// it a control character that JSON writes in six, in a message padded to
// size bytes by a further argument; sent through the bridge. The text is
// made in the page so that WebDriver carries none.
async function selectLengthAtTheLimit(app: App, size: number): Promise<unknown> {
  return app.driver.executeAsyncScript(
    `const [db, valueLength, size, done] = arguments;
     const args = { db, query: "SELECT length(?) AS n", values: ["\\u0001".repeat(valueLength)], pad: "" };
     const envelope = JSON.stringify({ key: "0123456789abcdef0123456789abcdef", cmd: "plugin:sql|select", args }).length;
     args.pad = " ".repeat(size - envelope);
     window.__TARNWICK_BRIDGE__.invoke("plugin:sql|select", args)
       .then((value) => done({ ok: value }), (error) => done({ err: error }));`,
    kDatabase,
    kValueLimit,
    size,
  );
}

describe("the page bridge", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp();
    const load = await app.invoke("plugin:sql|load", { db: kDatabase });
    if (!("ok" in load)) throw new Error(`the database did not load: ${String(load.err)}`);
  });
  afterAll(async () => {
    await app?.close();
  });

  it("carries a message up to the size limit and refuses a longer one, in the page and in the host", async () => {
    expect(await selectLengthAtTheLimit(app, kMessageLimit)).toEqual({ ok: [{ n: kValueLimit }] });
    expect(await selectLengthAtTheLimit(app, kMessageLimit + 1)).toEqual({ err: kTooLarge });
    expect(await selectLengthAtTheLimit(app, 100_000_000)).toEqual({ err: kTooLarge });
    // A page that posts past the bridge object meets the host's own check.
    expect(
      await app.driver.executeAsyncScript(
        `const [done] = arguments;
         window.webkit.messageHandlers.ipc.postMessage("x".repeat(${kMessageLimit + 1})).then(done);`,
      ),
    ).toBe(JSON.stringify({ err: kTooLarge }));
    expect(await postRaw(app, "not json")).toBe('{"err":"invalid ipc message: not a JSON object"}');
    expect(await app.invoke("plugin:sql|select", { db: kDatabase, query: "SELECT 1 AS one" })).toEqual({
      ok: [{ one: 1 }],
    });
  });

  it("answers calls in the order the page posted them, a long one read off the main thread before a short one", async () => {
    // Both are refused by the grant as soon as they are dispatched, so the
    // order of the answers is the order of the dispatch.
    const refused = "Command plugin:dialog|message not allowed by ACL";
    expect(
      await app.driver.executeAsyncScript(
        `const [done] = arguments;
         const bridge = window.__TARNWICK_BRIDGE__;
         const settled = [];
         const note = (which) => (outcome) => settled.push([which, String(outcome)]);
         Promise.all([
           bridge.invoke("plugin:dialog|message", { message: "x".repeat(20_000_000) }).then(note("long"), note("long")),
           bridge.invoke("plugin:dialog|message", { message: "x" }).then(note("short"), note("short")),
         ]).then(() => done(settled));`,
      ),
    ).toEqual([
      ["long", refused],
      ["short", refused],
    ]);
  });

  it("saves text cut in the middle of a character with the replacement character in its place", async () => {
    await app.invoke("plugin:sql|execute", { db: kDatabase, query: "CREATE TABLE cut (text TEXT)", values: [] });
    const cut = "caf\u{1F4F7}".slice(0, 4);
    expect(
      await app.invoke("plugin:sql|execute", { db: kDatabase, query: "INSERT INTO cut VALUES (?)", values: [cut] }),
    ).toEqual({ ok: [1, 1] });
    expect(await app.dbQuery("SELECT text FROM cut")).toEqual([{ text: "caf\uFFFD" }]);
  });

  it("refuses a picker past its limits without showing one, and asks a long question cut to fit", async () => {
    await app.addDialogAnswers("/picked/by/the/script.png");
    const filters = Array.from({ length: 10_000 }, (_, i) => ({
      name: `F${i}`,
      extensions: Array.from({ length: 10 }, (_, j) => `e${j}`),
    }));
    expect(await app.invoke("plugin:dialog|open", { options: { filters } })).toEqual({
      err: "invalid args `options` for command `open`: more than 32 filters (10000)",
    });
    // The refusal did not consume the scripted answer: no picker was shown.
    expect(await app.invoke("plugin:dialog|open", { options: {} })).toEqual({ ok: "/picked/by/the/script.png" });

    await app.addDialogAnswers(true);
    const asked = await app.askedQuestions();
    expect(
      await app.driver.executeAsyncScript(
        `const [done] = arguments;
         window.confirm("q".repeat(100000)).then(done, (error) => done("rejected: " + error));`,
      ),
    ).toBe(true);
    expect((await app.askedQuestions()).slice(asked.length)).toEqual([`${"q".repeat(4093)}\u2026`]);
  });
});

describe("a call whose answer the shell fails to make", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp({
      replyFaults: {
        "plugin:sql|select": "answer_text",
        "plugin:sql|execute": "hand_over",
        "plugin:dialog|confirm": "script_value",
      },
    });
  });
  afterAll(async () => {
    await app?.close();
  });

  it("is rejected with a text, and other calls are still answered", async () => {
    expect(await app.invoke("plugin:sql|load", { db: kDatabase })).toEqual({ ok: kDatabase });
    expect(await app.invoke("plugin:sql|select", { db: kDatabase, query: "SELECT 1", values: [] })).toEqual({
      err: "the answer could not be sent to the page: writing the answer was made to fail",
    });
    expect(await app.invoke("plugin:sql|execute", { db: kDatabase, query: "SELECT 1", values: [] })).toEqual({
      err: "the call ended without an answer",
    });
    expect(
      await app.driver.executeAsyncScript(
        `const [done] = arguments;
         window.confirm("Delete?").then(done, (error) => done("rejected: " + error));`,
      ),
    ).toBe("rejected: the answer could not be sent to the page: its text could not be made into a script value");
    expect(await app.invoke("plugin:sql|load", { db: kDatabase })).toEqual({ ok: kDatabase });
  });
});
