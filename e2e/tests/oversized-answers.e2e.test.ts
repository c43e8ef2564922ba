// Statements from the page whose values or answers would take gigabytes:
// each call settles with a text that names the limit, and the bridge answers
// the next call as before.
import { readdir, readFile, readlink, realpath } from "node:fs/promises";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { hostBinary, kDatabase, startApp, type App } from "../support/app";

const kValueTooBig =
  "error returned from database: (code: 18) string or blob too big (a value or row holds at most 8388608 bytes)";
const kAnswerTooLarge = "answer too large: the rows pass 33554432 bytes of JSON text, the limit of one answer";

const kCases: { query: string; error: string }[] = [
  { query: "SELECT randomblob(500000000) AS b", error: kValueTooBig },
  { query: "SELECT randomblob(1e8) AS b", error: kValueTooBig },
  { query: "SELECT zeroblob(300000000) AS b", error: kValueTooBig },
  {
    query: "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 50000000) SELECT x FROM c",
    error: kAnswerTooLarge,
  },
  // Each value within its limit, the row as JSON far beyond the answer's.
  {
    query: "SELECT randomblob(4000000) AS a, randomblob(4000000) AS b, randomblob(4000000) AS c",
    error: kAnswerTooLarge,
  },
];

// The window's process and its web process: the highest resident memory
// each has reached, for the log.
async function peakResident(pid: number): Promise<number> {
  const match = /^VmHWM:\s+(\d+) kB$/m.exec(await readFile(`/proc/${pid}/status`, "utf8"));
  return match?.[1] ? Number(match[1]) * 1024 : Number.NaN;
}

async function processesOf(app: App): Promise<{ host: number; web: number[] }> {
  const binary = await realpath(hostBinary);
  let host = 0;
  const parents = new Map<number, number>();
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
      if ((await readlink(`/proc/${entry}/exe`)) !== binary) continue;
      const environment = (await readFile(`/proc/${entry}/environ`, "utf8")).split("\0");
      if (environment.includes(`XDG_DATA_HOME=${app.dataHome}`)) host = Number(entry);
    } catch {
      // Gone, or not ours to read.
    }
  }
  const web = [...parents].filter(([, parent]) => parent === host).map(([pid]) => pid);
  return { host, web };
}

describe("oversized values and answers", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp();
  });
  afterAll(async () => {
    await app?.close();
  });

  it("settles each call with the limit's text", async () => {
    expect(await app.invoke("plugin:sql|load", { db: kDatabase })).toEqual({ ok: kDatabase });
    const { host, web } = await processesOf(app);
    const peaks = async () => Promise.all([host, ...web].map(peakResident));
    const before = await peaks();
    for (const { query, error } of kCases) {
      expect(await app.invoke("plugin:sql|select", { db: kDatabase, query, values: [] }), query).toEqual({
        err: error,
      });
      expect(await app.invoke("plugin:sql|select", { db: kDatabase, query: "SELECT 1 AS one", values: [] })).toEqual({
        ok: [{ one: 1 }],
      });
    }
    console.log(`peak resident memory (the window's process, then its children): ${before} -> ${await peaks()} bytes`);
  });
});
