// Starting and stopping the helper programs of a test or benchmark run, and
// the X display they draw on. Every program is started in a process group of
// its own, so that stopping it also ends what it started (WebKitWebDriver
// starts the host, the host its web processes, dbus-run-session a bus), and
// nothing else is ever signalled. Plain JavaScript, so that the benchmarks
// (bench/web_view/) run it under Node as the end-to-end tests do under
// Vitest; programs.d.mts gives its types.
import { spawn } from "node:child_process";
import { once } from "node:events";
import net from "node:net";

const running = new Set();

// A worker or driver that dies still takes its programs with it.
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
  // What the program started may outlive it in the group.
  signalGroup(child, "SIGKILL");
  running.delete(child);
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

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

export async function freePort() {
  const server = net.createServer();
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const address = server.address();
  server.close();
  await once(server, "close");
  if (address === null || typeof address === "string") throw new Error("no loopback port");
  return address.port;
}

export const kScreen = "1600x1000x24";

// Xvfb picks a free display number itself and writes it to the pipe.
export async function startXvfb() {
  const program = startProgram("Xvfb", ["-displayfd", "3", "-screen", "0", kScreen, "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  const number = await new Promise((resolve, reject) => {
    let written = "";
    program.child.stdio[3]?.on("data", (chunk) => {
      written += chunk.toString();
      if (written.includes("\n")) resolve(written.trim());
    });
    program.child.once("exit", (code) => reject(new Error(`Xvfb ended (${code}): ${program.output()}`)));
    program.child.once("error", reject);
  });
  return { display: `:${number}`, stop: () => program.stop() };
}
