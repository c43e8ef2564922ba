// Starting, finding, measuring and stopping the programs of a benchmark run.
// Each program starts in a process group of its own; stopping it signals
// that group only, which also ends what it started (web processes, a bus).
import { spawn } from "node:child_process";
import { once } from "node:events";
import { readFileSync, readdirSync, readlinkSync, realpathSync } from "node:fs";
import net from "node:net";

const running = new Set();

// A driver that dies still takes its programs with it.
process.on("exit", () => {
  for (const child of running) signalGroup(child, "SIGKILL");
});

function signalGroup(child, signal) {
  if (child.pid === undefined || child.exitCode !== null || child.signalCode !== null) return;
  try {
    process.kill(-child.pid, signal);
  } catch {
    // Already gone.
  }
}

const kOutputKept = 16_384;

// { child, output(), lines (each line of standard output, as it comes), stop() }
export function startProgram(command, args, options = {}) {
  const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], ...options, detached: true });
  running.add(child);
  let output = "";
  const listeners = new Set();
  let pending = "";
  const keep = (chunk) => {
    output = (output + chunk.toString()).slice(-kOutputKept);
  };
  child.stdout?.on("data", (chunk) => {
    keep(chunk);
    pending += chunk.toString();
    let end;
    while ((end = pending.indexOf("\n")) >= 0) {
      const line = pending.slice(0, end);
      pending = pending.slice(end + 1);
      for (const listener of listeners) listener(line);
    }
  });
  child.stderr?.on("data", keep);
  child.on("exit", () => running.delete(child));
  child.on("error", (error) => {
    output += `\n${command}: ${error.message}`;
  });
  return {
    child,
    output: () => output,
    onLine: (listener) => listeners.add(listener),
    stop: () => stopProgram(child),
  };
}

async function stopProgram(child, graceMs = 5_000) {
  if (child.exitCode === null && child.signalCode === null && child.pid !== undefined) {
    const exited = once(child, "exit");
    signalGroup(child, "SIGTERM");
    const timer = setTimeout(() => signalGroup(child, "SIGKILL"), graceMs);
    await exited;
    clearTimeout(timer);
  }
  signalGroup(child, "SIGKILL");
  running.delete(child);
}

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

export async function waitFor(what, attempt, timeoutMs, intervalMs = 50) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  while (Date.now() < deadline) {
    try {
      const value = await attempt();
      if (value !== undefined) return value;
    } catch (error) {
      lastError = error;
    }
    await sleep(intervalMs);
  }
  const reason = lastError instanceof Error ? `: ${lastError.message}` : "";
  throw new Error(`${what} did not happen within ${timeoutMs} ms${reason}`);
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A loopback port that nothing listens on at this moment.
export async function freePort() {
  const server = net.createServer();
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const { port } = server.address();
  server.close();
  await once(server, "close");
  return port;
}
