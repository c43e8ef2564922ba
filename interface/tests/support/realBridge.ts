import { spawn } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { mkdtemp, mkdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import type { InvokeArgs, PageBridge } from "../../src/data/bridgeTypes";
import { DATABASE_URL, resetDatabaseHandleForTests } from "../../src/data/database";
import { hostAssetUrl } from "./assetUrl";
import { asSent, type BridgeCall } from "./bridgeCall";
import { installHostDialogScript } from "./hostPageScripts";

// Puts the host's real dispatcher, grant and bridges behind
// window.__TARNWICK_BRIDGE__: every call goes to a tarnwick-bridge-cli process
// of its own, on a database in a fresh data folder. The page's confirm() and
// alert() are the host's dialog script's, which call through that object.
//
// The data store's shared handle is reset on install and on close (through
// resetDatabaseHandleForTests), so every test starts like a freshly loaded
// page and sends its own load to its own process.

export interface RealBridgeOptions {
  // What the scripted dialogs answer, in turn: null, a path or a list of
  // paths for the picker, true or false for the yes/no question, and for
  // either {fail: TEXT} to make that dialog fail with TEXT.
  dialogAnswers?: unknown[];
}

export interface RealBridge {
  // The XDG_DATA_HOME of the process; the database lies below it.
  dataHome: string;
  // Every call the page made, in order, as the host received it. The
  // harness's own statements are not in it.
  calls: BridgeCall[];
  // A select beside the page's calls, for looking at what was stored.
  sql<T = Record<string, unknown>>(query: string, values?: unknown[]): Promise<T[]>;
  // A statement beside the page's calls, for arranging what a test needs
  // (a past timestamp, a row no screen writes). Answers [rows affected, last id].
  execute(query: string, values?: unknown[]): Promise<[number, number]>;
  // One entry per file-explorer launch the host would have made.
  revealLog(): unknown[];
  // What the process wrote to its standard error so far.
  stderr(): string;
  // Ends the process as the end of the run does and waits for it, leaving
  // the data folder for a look at what the run left on disk.
  stop(): Promise<void>;
  close(): Promise<void>;
}

const repositoryRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");

function cliPath(): string {
  return process.env.TARNWICK_BRIDGE_CLI ?? join(repositoryRoot, "build/host/tarnwick-bridge-cli");
}

function toJsonLines(values: unknown[]): string {
  return values.map((value) => `${JSON.stringify(value ?? null)}\n`).join("");
}

interface Waiter {
  resolve(answer: unknown): void;
  reject(reason: unknown): void;
}

export async function installRealBridge(options: RealBridgeOptions = {}): Promise<RealBridge> {
  const program = cliPath();
  if (!existsSync(program)) {
    throw new Error(`tarnwick-bridge-cli not found at ${program}: build it or point TARNWICK_BRIDGE_CLI at it`);
  }

  const root = await mkdtemp(join(tmpdir(), "tarnwick-bridge-"));
  const dataHome = join(root, "data");
  const answersFile = join(root, "dialog-answers.jsonl");
  const revealFile = join(root, "reveal-log.jsonl");
  await mkdir(dataHome);
  await writeFile(answersFile, toJsonLines(options.dialogAnswers ?? []));

  const child = spawn(program, [], {
    env: {
      ...process.env,
      XDG_DATA_HOME: dataHome,
      TARNWICK_TEST_DIALOG_ANSWERS: answersFile,
      TARNWICK_TEST_REVEAL_LOG: revealFile,
    },
    stdio: ["pipe", "pipe", "pipe"],
  });

  // Requests are written as they come, without waiting for earlier answers;
  // the answer's id says which promise it settles.
  const waiting = new Map<number, Waiter>();
  let nextId = 1;
  let stderr = "";
  let ended: Error | null = null;

  const endAll = (reason: Error) => {
    ended ??= reason;
    for (const waiter of waiting.values()) {
      waiter.reject(ended);
    }
    waiting.clear();
  };

  child.stderr.setEncoding("utf8");
  child.stderr.on("data", (chunk: string) => {
    stderr += chunk;
  });
  const exited = new Promise<void>((resolveExit) => {
    child.on("close", (code, signal) => {
      endAll(new Error(`tarnwick-bridge-cli ended (${signal ?? code}) ${stderr.trim()}`));
      resolveExit();
    });
    child.on("error", (error) => {
      endAll(error);
      resolveExit();
    });
  });
  // A write after the process has gone surfaces here, and the close above
  // rejects whatever waits.
  child.stdin.on("error", () => {});

  createInterface({ input: child.stdout }).on("line", (line) => {
    let answer: { id?: unknown; ok?: unknown; err?: unknown };
    try {
      answer = JSON.parse(line) as typeof answer;
    } catch {
      endAll(new Error(`tarnwick-bridge-cli answered a line that is not JSON: ${line}`));
      return;
    }
    const waiter = typeof answer.id === "number" ? waiting.get(answer.id) : undefined;
    if (!waiter) {
      endAll(new Error(`tarnwick-bridge-cli answered no request waiting: ${line}`));
      return;
    }
    waiting.delete(answer.id as number);
    if ("err" in answer) {
      // The page bridge rejects with the host's text itself, not an Error.
      waiter.reject(answer.err);
    } else {
      waiter.resolve(answer.ok);
    }
  });

  const send = (cmd: string, args: InvokeArgs): Promise<unknown> => {
    if (ended) {
      return Promise.reject(ended);
    }
    const id = nextId++;
    return new Promise((resolveAnswer, rejectAnswer) => {
      waiting.set(id, { resolve: resolveAnswer, reject: rejectAnswer });
      child.stdin.write(`${JSON.stringify({ id, cmd, args })}\n`);
    });
  };

  // End of input is the CLI's signal to stop; one that hangs on it is
  // stopped so that the next test still gets a process of its own.
  const stop = async () => {
    child.stdin.end();
    const stopper = setTimeout(() => child.kill("SIGKILL"), 10_000);
    await exited;
    clearTimeout(stopper);
  };

  const calls: BridgeCall[] = [];
  const bridge: PageBridge = {
    invoke(command, args) {
      const sent = asSent(args);
      calls.push({ cmd: command, args: sent });
      return send(command, sent);
    },
    convertFileSrc: hostAssetUrl,
  };

  // The harness loads the database for its own statements once; loading it
  // again is allowed and leaves one pool.
  let harnessLoad: Promise<unknown> | null = null;
  const harnessCall = async (cmd: string, query: string, values: unknown[]) => {
    harnessLoad ??= send("plugin:sql|load", { db: DATABASE_URL });
    await harnessLoad;
    return send(cmd, { db: DATABASE_URL, query, values });
  };

  resetDatabaseHandleForTests();
  window.__TARNWICK_BRIDGE__ = bridge;
  const removeDialogScript = installHostDialogScript();

  return {
    dataHome,
    calls,
    sql: <T>(query: string, values: unknown[] = []) => harnessCall("plugin:sql|select", query, values) as Promise<T[]>,
    execute: (query, values = []) => harnessCall("plugin:sql|execute", query, values) as Promise<[number, number]>,
    revealLog() {
      if (!existsSync(revealFile)) {
        return [];
      }
      return readFileSync(revealFile, "utf8")
        .split("\n")
        .filter((line) => line.trim() !== "")
        .map((line) => JSON.parse(line) as unknown);
    },
    stderr: () => stderr,
    stop,
    async close() {
      if (window.__TARNWICK_BRIDGE__ === bridge) {
        Reflect.deleteProperty(window, "__TARNWICK_BRIDGE__");
      }
      removeDialogScript();
      resetDatabaseHandleForTests();
      await stop();
      await rm(root, { recursive: true, force: true });
    },
  };
}
