import { describe, expect, it } from "vitest";
import type { PageBridge } from "../../src/data/bridgeTypes";
import { pageBridgeScript } from "../support/hostPageScripts";

// The host's page-bridge script, run over a stand-in for WebKit's message
// handler, holds to what bridgeTypes.ts says the page gets.

const kConstants = {
  key: "0123456789abcdef",
  messageLimit: 200,
  messageTooLarge: "invalid ipc message: larger than 200 bytes",
};

// Every member of PageBridge, with what it is; the list must change with the type.
const kMembers = { invoke: "function", convertFileSrc: "function" } satisfies Record<keyof PageBridge, "function">;

type Reply = (message: string) => Promise<unknown>;

interface ScriptWindow {
  webkit: { messageHandlers: { ipc: { postMessage: Reply } } };
  __TARNWICK_BRIDGE__?: PageBridge;
}

// Runs the script in a window of its own, whose handler answers with reply;
// the messages it posted are kept.
function loadBridge(reply: Reply = () => Promise.resolve('{"ok":null}')) {
  const posted: unknown[] = [];
  const scriptWindow: ScriptWindow = {
    webkit: {
      messageHandlers: {
        ipc: {
          postMessage: (message) => {
            posted.push(JSON.parse(message));
            return reply(message);
          },
        },
      },
    },
  };
  // eslint-disable-next-line @typescript-eslint/no-implied-eval -- the host hands the page this text to run
  new Function("window", pageBridgeScript(kConstants))(scriptWindow);
  const bridge = scriptWindow.__TARNWICK_BRIDGE__;
  if (bridge === undefined) throw new Error("the script defined no bridge object");
  return { bridge, posted, scriptWindow };
}

async function outcome(answer: Promise<unknown>): Promise<{ ok: unknown } | { err: unknown }> {
  return answer.then(
    (ok: unknown) => ({ ok }),
    (err: unknown) => ({ err }),
  );
}

describe("the page bridge script", () => {
  it("defines exactly the members of PageBridge, fixed for the page's life", () => {
    const { bridge, scriptWindow } = loadBridge();
    expect(Object.fromEntries(Object.entries(bridge).map(([name, value]) => [name, typeof value]))).toEqual(kMembers);
    expect(Object.isFrozen(bridge)).toBe(true);
    const descriptor = Object.getOwnPropertyDescriptor(scriptWindow, "__TARNWICK_BRIDGE__");
    expect(descriptor).toMatchObject({ writable: false, configurable: false, enumerable: false });
  });

  it("posts one message per call with the run's key, the command, its arguments and options", async () => {
    const { bridge, posted } = loadBridge();
    await bridge.invoke("plugin:sql|select", { db: "sqlite:tarnwick.db", values: [1] }, { headers: { a: "b" } });
    await (bridge as unknown as { invoke(command: string): Promise<unknown> }).invoke("reveal_path");
    expect(posted).toEqual([
      {
        key: kConstants.key,
        cmd: "plugin:sql|select",
        args: { db: "sqlite:tarnwick.db", values: [1] },
        options: { headers: { a: "b" } },
      },
      { key: kConstants.key, cmd: "reveal_path", args: {} },
    ]);
  });

  it.each<[string, Reply, { ok: unknown } | { err: unknown }]>([
    ["a value", () => Promise.resolve('{"ok":[{"n":1}]}'), { ok: [{ n: 1 }] }],
    ["the host's error", () => Promise.resolve('{"err":"Command x not found"}'), { err: "Command x not found" }],
    [
      "a reply that is no JSON",
      () => Promise.resolve("{oops"),
      { err: "invalid ipc reply: the host's answer could not be read" },
    ],
    [
      "a reply that is no object",
      () => Promise.resolve("3"),
      { err: "invalid ipc reply: the host's answer could not be read" },
    ],
    ["the handler's own failure", () => Promise.reject(new Error("the page is going")), { err: "the page is going" }],
  ])("settles with the host's answer or rejects with one text: %s", async (_, reply, expected) => {
    const { bridge } = loadBridge(reply);
    expect(await outcome(bridge.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" }))).toEqual(expected);
  });

  it("refuses a message past the limit with the host's text without posting it", async () => {
    const { bridge, posted } = loadBridge();
    // Short in UTF-16 units, long in UTF-8 bytes.
    expect(await outcome(bridge.invoke("plugin:dialog|confirm", { message: "\u6f22".repeat(60) }))).toEqual({
      err: kConstants.messageTooLarge,
    });
    expect(await outcome(bridge.invoke("plugin:dialog|confirm", { message: "q".repeat(60) }))).toEqual({ ok: null });
    expect(posted).toHaveLength(1);
  });

  it("turns a local path into an asset URL of the protocol given, asset by default", () => {
    const { bridge } = loadBridge();
    // The type asks every caller for a protocol; the script has a default for none.
    const loose = bridge as unknown as { convertFileSrc(path: string, protocol?: string): string };
    expect(loose.convertFileSrc("C:\\Pictures\\my cover.png")).toBe(
      "asset://localhost/C%3A%5CPictures%5Cmy%20cover.png",
    );
    expect(bridge.convertFileSrc("/home/me/a#b.png", "other")).toBe("other://localhost/%2Fhome%2Fme%2Fa%23b.png");
  });
});
