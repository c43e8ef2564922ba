// The window shell in the real web view: the page, the page bridge, the
// asset scheme and the refusal of new windows.
import { once } from "node:events";
import { existsSync } from "node:fs";
import { mkdir, writeFile } from "node:fs/promises";
import http from "node:http";
import type { AddressInfo } from "node:net";
import path from "node:path";
import { By } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { setWindowSize, startApp, type App } from "../support/app";

// A 2 by 1 pixel PNG.
const kPicture = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAAD0lEQVR4nGP4z8DAwMAAAA0BAf/4i6ZkAAAAAElFTkSuQmCC",
  "base64",
);

// Loads an image through its asset URL; its width, or "error".
async function loadPicture(app: App, file: string): Promise<number | string> {
  return app.driver.executeAsyncScript(
    `const [file, done] = arguments;
     const image = new Image();
     image.onload = () => done(image.naturalWidth);
     image.onerror = () => done("error");
     image.src = window.__TARNWICK_BRIDGE__.convertFileSrc(file);`,
    file,
  );
}

// Posts a message to the host past the bridge object; the reply, or its type
// when it is no text.
async function postRaw(app: App, message: unknown): Promise<string> {
  return app.driver.executeAsyncScript(
    `const [message, done] = arguments;
     window.webkit.messageHandlers.ipc.postMessage(message).then(
       (reply) => done(typeof reply === "string" ? reply : typeof reply),
       (error) => done("rejected: " + error));`,
    message,
  );
}

describe("the window shell", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp();
  });
  afterAll(async () => {
    await app?.close();
  });

  it("shows the embedded page with its top bar in a 1400 by 900 content area", async () => {
    expect(await app.driver.findElement(By.css(".topbar-brand strong")).getText()).toBe("Tarnwick");
    expect(await app.driver.getTitle()).toBe("Tarnwick");
    expect(await app.driver.executeScript("return [window.innerWidth, window.innerHeight]")).toEqual([1400, 900]);
  });

  it("answers granted commands and refuses the rest with the grant's text", async () => {
    expect(await app.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" })).toEqual({
      ok: "sqlite:tarnwick.db",
    });
    expect(await app.invoke("plugin:dialog|message", { message: "x" })).toEqual({
      err: "Command plugin:dialog|message not allowed by ACL",
    });
    expect(await app.invoke("reveal", {})).toEqual({ err: "Command reveal not found" });
  });

  it("carries values and errors whole in both directions", async () => {
    await app.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" });
    const text = 'straße \u{1F4F7} "quoted" \\ \n';
    expect(
      await app.invoke("plugin:sql|select", {
        db: "sqlite:tarnwick.db",
        query: "SELECT ? AS text, ? AS number, ? AS absent",
        values: [text, 2.5, null],
      }),
    ).toEqual({ ok: [{ text, number: 2.5, absent: null }] });
    expect(await app.invoke("plugin:sql|execute", { db: "sqlite:tarnwick.db", query: "NOT SQL", values: [] })).toEqual({
      err: expect.stringMatching(/^error returned from database: \(code: 1\) /),
    });
  });

  it("never answers a call with a wrong key, and refuses what is no call", async () => {
    // WebKit's own reply to a message the host let go is undefined; the
    // bridge object keeps such a call pending.
    expect(await postRaw(app, JSON.stringify({ key: "wrong", cmd: "plugin:sql|load", args: {} }))).toBe("undefined");
    expect(await postRaw(app, "not json")).toBe('{"err":"invalid ipc message: not a JSON object"}');
    expect(await postRaw(app, { cmd: "plugin:sql|load" })).toBe('{"err":"invalid ipc message: not a JSON object"}');
  });

  it("rejects arguments that are no object without dispatching them", async () => {
    const answer = await app.driver.executeAsyncScript(
      `const done = arguments[0];
       window.__TARNWICK_BRIDGE__.invoke("plugin:sql|load", ["sqlite:tarnwick.db"]).then(
         (value) => done({ ok: value }), (error) => done({ err: error }));`,
    );
    expect(answer).toEqual({
      err: "invalid args for command `plugin:sql|load`: the arguments are not an object",
    });
  });

  it("serves pictures below the Pictures folder and refuses other files", async () => {
    const inside = path.join(app.picturesFolder, "trips", "cover one.png");
    await writeFile(path.join(app.picturesFolder, "cover.png"), kPicture);
    await mkdir(path.dirname(inside), { recursive: true });
    await writeFile(inside, kPicture);
    const outside = path.join(app.dataHome, "elsewhere.png");
    await writeFile(outside, kPicture);

    expect(await loadPicture(app, path.join(app.picturesFolder, "cover.png"))).toBe(2);
    expect(await loadPicture(app, inside)).toBe(2);
    expect(await loadPicture(app, outside)).toBe("error");
    expect(await loadPicture(app, path.join(app.picturesFolder, "missing.png"))).toBe("error");
  });

  it("replaces confirm() by the native question and waits for its answer", async () => {
    await app.addDialogAnswers(true);
    const answer = await app.driver.executeAsyncScript(
      `const done = arguments[0];
       Promise.resolve(window.confirm("Delete this project?")).then(done, (error) => done("rejected: " + error));`,
    );
    expect(answer).toBe(true);
  });

  it("lets pictures picked in the dialog show for the rest of the run", async () => {
    const picked = path.join(app.dataHome, "picked.png");
    await writeFile(picked, kPicture);
    expect(await loadPicture(app, picked)).toBe("error");
    await app.addDialogAnswers(picked);
    expect(await app.invoke("plugin:dialog|open", { options: { multiple: false, directory: false } })).toEqual({
      ok: picked,
    });
    expect(await loadPicture(app, picked)).toBe(2);
  });

  it("keeps its database and web-view data in folders named after the identifier", async () => {
    await app.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" });
    await app.invoke("plugin:sql|execute", {
      db: "sqlite:tarnwick.db",
      query: "CREATE TABLE IF NOT EXISTS probe (value TEXT)",
      values: [],
    });
    await app.invoke("plugin:sql|execute", {
      db: "sqlite:tarnwick.db",
      query: "INSERT INTO probe (value) VALUES (?)",
      values: ["from the page"],
    });
    expect(await app.dbQuery("SELECT value FROM probe")).toEqual([{ value: "from the page" }]);
    expect(existsSync(path.join(app.appFolder, "tarnwick.db"))).toBe(true);
    expect(existsSync(path.join(app.dataHome, "com.local.tarnwick", "storage"))).toBe(true);
  });

  it("hands reveal_path to the file explorer, which the test host records", async () => {
    const file = path.join(app.picturesFolder, "reveal me.png");
    await writeFile(file, kPicture);
    expect(await app.invoke("reveal_path", { path: file })).toEqual({ ok: null });
    expect(await app.invoke("reveal_path", { path: "https://example.com/a b" })).toEqual({ ok: null });
    expect(await app.revealLog()).toEqual([
      { kind: "show_file_selected", path: file },
      { kind: "open_with_default_handler", path: "https://example.com/a b" },
    ]);
  });

  it("resizes its content area with the window", async () => {
    await setWindowSize(app.driver, 900, 700);
    expect(await app.driver.executeScript("return [window.innerWidth, window.innerHeight]")).toEqual([900, 700]);
  });

  it("opens no new window, whatever asks for one", async () => {
    const opened = await app.driver.executeScript(
      `const link = document.createElement("a");
       link.href = "tarnwick://localhost/#/archive";
       link.target = "_blank";
       document.body.appendChild(link);
       link.click();
       link.remove();
       return window.open("tarnwick://localhost/#/settings") === null;`,
    );
    expect(opened).toBe(true);
    expect(await app.driver.getAllWindowHandles()).toHaveLength(1);
    expect(await app.driver.getCurrentUrl()).toMatch(/^tarnwick:\/\/localhost\//);
  });

  it("counts only the embedded page as local", async () => {
    const server = http.createServer((_request, response) => {
      response.setHeader("content-type", "text/html");
      response.end("<!doctype html><p>elsewhere</p>");
    });
    server.listen(0, "127.0.0.1");
    await once(server, "listening");
    const { port } = server.address() as AddressInfo;
    try {
      await app.driver.get(`http://127.0.0.1:${port}/`);
      expect(await app.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" })).toEqual({
        err: "Command plugin:sql|load not allowed by ACL",
      });
      // The host's own command is refused too: only the embedded page may
      // start the file manager.
      expect(await app.invoke("reveal_path", { path: "/tmp" })).toEqual({
        err: "Command reveal_path not allowed by ACL",
      });
    } finally {
      await app.driver.get("tarnwick://localhost/index.html");
      server.close();
    }
    expect(await app.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" })).toEqual({
      ok: "sqlite:tarnwick.db",
    });
  });
});
