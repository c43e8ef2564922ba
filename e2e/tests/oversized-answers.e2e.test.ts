// Statements from the page whose values or answers would take gigabytes:
// each call settles with a text that names the limit, and the bridge answers
// the next call as before.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { kDatabase, startApp, type App } from "../support/app";
import { peakResident, processesOf } from "../support/memory";

const kValueTooBig =
  "error returned from database: (code: 18) string or blob too big (a value or row holds at most 8388608 bytes)";
const kAnswerTooLarge = "answer too large: the rows pass 67108864 bytes of JSON text, the limit of one answer";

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
    query: "SELECT randomblob(8000000) AS a, randomblob(8000000) AS b, randomblob(8000000) AS c",
    error: kAnswerTooLarge,
  },
];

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
