// What the benchmarks read about their programs beyond starting and
// stopping them (../../e2e/support/programs.mjs): a line of output, a
// descendant process, its start time and its memory.
import { readFileSync, readdirSync, readlinkSync, realpathSync } from "node:fs";

// The next line of standard output that passes test, parsed as JSON.
export function nextJsonLine(program, test, timeoutMs) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(
      () => reject(new Error(`no answer within ${timeoutMs} ms\n${program.output()}`)),
      timeoutMs,
    );
    program.onLine((line) => {
      let value;
      try {
        value = JSON.parse(line);
      } catch {
        return;
      }
      if (!test(value)) return;
      clearTimeout(timer);
      resolve(value);
    });
  });
}

function parentOf(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
}

function descends(pid, ancestor) {
  for (let current = pid; current > 1; current = parentOf(current)) {
    if (current === ancestor) return true;
  }
  return false;
}

// The pid of the process running binary among the descendants of ancestor.
export function findDescendant(ancestor, binary) {
  const wanted = realpathSync(binary);
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const pid = Number(entry);
    try {
      if (readlinkSync(`/proc/${pid}/exe`) === wanted && descends(pid, ancestor)) return pid;
    } catch {
      // Gone, or not ours to look at.
    }
  }
  return undefined;
}

const kClockTicksPerSecond = 100;

// When pid was started, in milliseconds since the epoch (to about 10 ms:
// the kernel counts in clock ticks).
export function startedAtEpochMs(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const ticks = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[19]);
  const uptimeSeconds = Number(readFileSync("/proc/uptime", "utf8").split(" ")[0]);
  return Date.now() - (uptimeSeconds - ticks / kClockTicksPerSecond) * 1000;
}

// VmRSS of pid in KiB.
export function residentKiB(pid) {
  const line = readFileSync(`/proc/${pid}/status`, "utf8")
    .split("\n")
    .find((l) => l.startsWith("VmRSS:"));
  if (!line) throw new Error(`no VmRSS for process ${pid}`);
  return Number(line.split(/\s+/)[1]);
}
