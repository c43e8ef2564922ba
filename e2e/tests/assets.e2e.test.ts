// Hostile and unlucky asset requests in the real web view: paths that try
// to leave the Pictures folder, special files, a 40 GiB file with and
// without ranges (sparse, so it costs no disk), a Pictures folder that is
// the home folder, a folder swapped for a link out of it while the page
// fetches. The program's resident memory is watched throughout.
import { execFileSync } from "node:child_process";
import { mkdir, open, readdir, readFile, readlink, realpath, symlink, writeFile } from "node:fs/promises";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { hostBinary, startApp, type App } from "../support/app";
import { startProgram } from "../support/programs.mjs";

const kGiB = 2 ** 30;
const kRangeLimit = 4 * 2 ** 20;
// How much of a whole 40 GiB body the page reads before it lets go.
const kPlainReadLimit = 64 * 2 ** 20;
const kPngSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
// Well above what the program itself moves while answering, far below any
// whole-file read.
const kResidentGrowthCap = 96 * 2 ** 20;

interface Fetched {
  status?: number;
  contentRange?: string | null;
  contentType?: string | null;
  allowOrigin?: string | null;
  bytes?: number;
  error?: string;
}

// Fetches url from the page and reads at most limit bytes of the body.
async function fetchFromPage(app: App, url: string, range?: string, limit = kPlainReadLimit): Promise<Fetched> {
  return app.driver.executeAsyncScript(
    `const [url, range, limit, done] = arguments;
     fetch(url, range ? { headers: { Range: range } } : {}).then(async (response) => {
       const reader = response.body.getReader();
       let bytes = 0;
       while (bytes < limit) {
         const { done: ended, value } = await reader.read();
         if (ended) break;
         bytes += value.length;
       }
       await reader.cancel();
       done({ status: response.status, contentRange: response.headers.get("content-range"),
              contentType: response.headers.get("content-type"),
              allowOrigin: response.headers.get("access-control-allow-origin"), bytes });
     }, (error) => done({ error: String(error) }));`,
    url,
    range ?? null,
    limit,
  );
}

function assetUrl(file: string): string {
  return `asset://localhost/${encodeURIComponent(file)}`;
}

// Exchanges the two paths with renameat2(RENAME_EXCHANGE), over and over,
// until its input closes; says "swapping" after the first exchange and the
// number of exchanges at the end, when both are back in their places.
const kSwapper = `
import ctypes, os, select, sys
libc = ctypes.CDLL(None, use_errno=True)
first, second = (os.fsencode(p) for p in sys.argv[1:3])
def exchange():
    if libc.renameat2(-100, first, -100, second, 2) != 0:
        sys.exit("renameat2: " + os.strerror(ctypes.get_errno()))
swaps = 0
while swaps % 2 or not select.select([sys.stdin], [], [], 0)[0]:
    exchange()
    swaps += 1
    if swaps == 1:
        print("swapping", flush=True)
print(swaps, flush=True)
`;

async function startSwapping(first: string, second: string): Promise<{ stop(): Promise<number> }> {
  const swapper = startProgram("python3", ["-c", kSwapper, first, second], { stdio: ["pipe", "pipe", "pipe"] });
  const lines: string[] = [];
  const waiters: (() => void)[] = [];
  const wakeAll = () => {
    for (const wake of waiters.splice(0)) wake();
  };
  swapper.onLine((line) => {
    lines.push(line);
    wakeAll();
  });
  // "close" comes after the last of its output, "exit" may come before.
  let closed = false;
  swapper.child.once("close", () => {
    closed = true;
    wakeAll();
  });
  const line = async (index: number): Promise<string> => {
    while (lines.length <= index) {
      if (closed) throw new Error(`the swapper ended: ${swapper.output()}`);
      await new Promise<void>((wake) => waiters.push(wake));
    }
    return lines[index] ?? "";
  };
  try {
    expect(await line(0)).toBe("swapping");
  } catch (error) {
    await swapper.stop();
    throw error;
  }
  return {
    stop: async () => {
      try {
        swapper.child.stdin?.end();
        return Number(await line(1));
      } finally {
        await swapper.stop();
      }
    },
  };
}

// The window's process: the e2e host started for this run's folders.
async function hostProcess(app: App): Promise<number> {
  const binary = await realpath(hostBinary);
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if ((await readlink(`/proc/${entry}/exe`)) !== binary) continue;
      const environment = (await readFile(`/proc/${entry}/environ`, "utf8")).split("\0");
      if (environment.includes(`XDG_DATA_HOME=${app.dataHome}`)) return Number(entry);
    } catch {
      // Gone, or not ours to read.
    }
  }
  throw new Error("the program's process was not found");
}

async function residentBytes(pid: number): Promise<number> {
  const status = await readFile(`/proc/${pid}/status`, "utf8");
  const match = /^VmRSS:\s+(\d+) kB$/m.exec(status);
  if (!match?.[1]) throw new Error(`no VmRSS for ${pid}`);
  return Number(match[1]) * 1024;
}

// A sparse file of size bytes that starts like a PNG.
async function sparseFile(file: string, size: number): Promise<void> {
  const handle = await open(file, "w");
  await handle.write(kPngSignature, 0, kPngSignature.length, 0);
  await handle.truncate(size);
  await handle.close();
}

describe("asset requests", () => {
  let app: App;
  let pid: number;
  let huge: string;
  let secret: string;
  beforeAll(async () => {
    app = await startApp();
    pid = await hostProcess(app);
    huge = path.join(app.picturesFolder, "huge.png");
    await sparseFile(huge, 40 * kGiB);
    secret = path.join(app.home, "secret.txt");
    await writeFile(secret, "secret");
    await writeFile(path.join(app.picturesFolder, "cover.png"), kPngSignature);
    await symlink(secret, path.join(app.picturesFolder, "escape.txt"));
    await symlink("/dev/zero", path.join(app.picturesFolder, "zero.png"));
    await symlink("/dev/urandom", path.join(app.picturesFolder, "random.png"));
    execFileSync("mkfifo", [path.join(app.picturesFolder, "pipe.png")]);
  });
  afterAll(async () => {
    await app?.close();
  });

  it("refuses paths that lead out of the Pictures folder and files that are none", async () => {
    const pictures = app.picturesFolder;
    const cases: [string, string, number][] = [
      ["a parent step", `asset://localhost/${encodeURIComponent(`${pictures}/../secret.txt`)}`, 403],
      ["an encoded parent step", `asset://localhost/${pictures}/%2e%2e/secret.txt`, 403],
      ["encoded separators", `asset://localhost/${encodeURIComponent(pictures)}%2F..%2Fsecret.txt`, 403],
      ["a link out of the folder", assetUrl(path.join(pictures, "escape.txt")), 403],
      ["a link to a device", assetUrl(path.join(pictures, "zero.png")), 403],
      ["a link to the random device", assetUrl(path.join(pictures, "random.png")), 403],
      ["a named pipe", assetUrl(path.join(pictures, "pipe.png")), 500],
      ["the file itself", assetUrl(secret), 403],
      ["a file in the folder", assetUrl(path.join(pictures, "cover.png")), 200],
    ];
    for (const [name, url, status] of cases) {
      const fetched = await fetchFromPage(app, url);
      // The page reads the status only when the answer names its origin.
      expect({ name, status: fetched.status }).toEqual({ name, status });
    }
  });

  it("never answers with a file outside Pictures while a folder is swapped for a link out", async () => {
    const sub = path.join(app.picturesFolder, "sub");
    await mkdir(sub);
    await writeFile(path.join(sub, "pic.txt"), "inside");
    const outside = path.join(app.home, "outside");
    await mkdir(outside);
    await writeFile(path.join(outside, "pic.txt"), "outside");
    const wayOut = path.join(app.home, "way-out");
    await symlink(outside, wayOut);

    const fetches = 4000;
    const swapping = await startSwapping(sub, wayOut);
    let answers: Record<string, number>;
    try {
      answers = await app.driver.executeAsyncScript(
        `const [url, total, lanes, done] = arguments;
         const answers = {};
         let started = 0;
         const lane = async () => {
           while (started < total) {
             started += 1;
             let answer;
             try {
               const response = await fetch(url, { cache: "no-store" });
               answer = response.status + " " + (await response.text());
             } catch (error) {
               answer = String(error);
             }
             answers[answer] = (answers[answer] ?? 0) + 1;
           }
         };
         Promise.all(Array.from({ length: lanes }, lane)).then(() => done(answers));`,
        assetUrl(path.join(sub, "pic.txt")),
        fetches,
        8,
      );
    } finally {
      const swaps = await swapping.stop();
      console.log(`${swaps} exchanges during ${fetches} fetches`);
    }
    console.log(`answers while swapping: ${JSON.stringify(answers)}`);
    const outsideAnswers = Object.entries(answers).filter(([answer]) => answer.includes("outside"));
    expect(outsideAnswers).toEqual([]);
    // Both sides of the race were seen: the folder in its place, and the link.
    expect(answers["200 inside"]).toBeGreaterThan(0);
    expect(answers["403 "]).toBeGreaterThan(0);
    expect(Object.values(answers).reduce((sum, count) => sum + count, 0)).toBe(fetches);
  });

  it("streams a 40 GiB file with and without ranges while the window's memory stays flat", async () => {
    const size = 40 * kGiB;
    const before = await residentBytes(pid);
    const fetchHuge = async (range?: string) => {
      const start = performance.now();
      const fetched = await fetchFromPage(app, assetUrl(huge), range);
      console.log(`${range}: ${fetched.bytes} bytes in ${(performance.now() - start).toFixed(0)} ms`);
      return fetched;
    };
    const plain = await fetchHuge();
    expect(plain.status).toBe(200);
    expect(plain.bytes).toBeGreaterThanOrEqual(kPlainReadLimit);
    // The page may not read Content-Range across origins; the body's length
    // shows where each part ends. Only single ranges pass without a preflight.
    const ranges: [string, Partial<Fetched>][] = [
      ["bytes=0-", { status: 206, bytes: kRangeLimit }],
      ["bytes=0-99", { status: 206, bytes: 100 }],
      [`bytes=${size - 100}-${size - 1}`, { status: 206, bytes: 100 }],
      [`bytes=0-${size - 1}`, { status: 206, bytes: kRangeLimit }],
      [`bytes=${size}-`, { status: 416, bytes: 0 }],
    ];
    for (const [range, expected] of ranges) {
      expect({ range, ...(await fetchHuge(range)) }).toMatchObject({ range, ...expected });
    }
    const after = await residentBytes(pid);
    console.log(`resident memory around the 40 GiB fetches: ${before} -> ${after} bytes`);
    expect(after - before).toBeLessThan(kResidentGrowthCap);
  });

  it("answers a bridge call while a 1 GiB file is streamed to the page", async () => {
    const big = path.join(app.picturesFolder, "big.png");
    await sparseFile(big, kGiB);
    await app.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" });
    const before = await residentBytes(pid);
    // The page reads a good part of the body, and makes its call once the
    // first bytes are in, while the rest still streams.
    const result: { idleMs: number; callMs: number; answeredBeforeEnd: boolean; bytes: number } =
      await app.driver.executeAsyncScript(
        `const [url, limit, done] = arguments;
       const call = async () => {
         const start = performance.now();
         await window.__TARNWICK_BRIDGE__.invoke("plugin:sql|select",
           { db: "sqlite:tarnwick.db", query: "SELECT 1 AS one", values: [] });
         return performance.now() - start;
       };
       (async () => {
         const idleMs = await call();
         const response = await fetch(url);
         const reader = response.body.getReader();
         let bytes = 0;
         let ended = false;
         const first = await reader.read();
         bytes += first.value.length;
         const rest = (async () => {
           while (bytes < limit) {
             const { done: last, value } = await reader.read();
             if (last) break;
             bytes += value.length;
           }
           ended = true;
           await reader.cancel();
         })();
         const callMs = await call();
         const answeredBeforeEnd = !ended;
         await rest;
         done({ idleMs, callMs, answeredBeforeEnd, bytes });
       })().catch((error) => done({ error: String(error) }));`,
        assetUrl(big),
        kPlainReadLimit,
      );
    const after = await residentBytes(pid);
    console.log(
      `bridge call: ${result.idleMs.toFixed(1)} ms alone, ${result.callMs.toFixed(1)} ms during a 1 GiB stream; ` +
        `resident memory ${before} -> ${after} bytes`,
    );
    expect(result.bytes).toBeGreaterThanOrEqual(kPlainReadLimit);
    expect(result.answeredBeforeEnd).toBe(true);
    expect(after - before).toBeLessThan(kResidentGrowthCap);
  });
});

describe("a Pictures folder that is the home folder", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp({ picturesEntry: "$HOME/" });
  });
  afterAll(async () => {
    await app?.close();
  });

  it("gives no scope, still serves picked files and says why once", async () => {
    const secret = path.join(app.home, "secret.txt");
    await writeFile(secret, "secret");
    const picked = path.join(app.home, "Pictures", "picked.png");
    await mkdir(path.dirname(picked), { recursive: true });
    await writeFile(picked, kPngSignature);

    expect((await fetchFromPage(app, assetUrl(secret))).status).toBe(403);
    expect((await fetchFromPage(app, assetUrl(picked))).status).toBe(403);
    await app.addDialogAnswers(picked);
    expect(await app.invoke("plugin:dialog|open", { options: {} })).toEqual({ ok: picked });
    expect((await fetchFromPage(app, assetUrl(picked))).status).toBe(200);

    const home = await realpath(app.home);
    const said = app
      .output()
      .split("\n")
      .filter((line) => line.includes("the Pictures folder"));
    expect(said).toEqual([
      `tarnwick: the Pictures folder "${home}" is the home folder; asset URLs answer only for picked and dropped files`,
    ]);
  });
});
