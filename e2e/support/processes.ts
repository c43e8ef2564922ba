// Starting and stopping the helper programs of a test run. Every program is
// started in a process group of its own, so that stopping it also ends what
// it started (WebKitWebDriver starts the host, the host its web processes),
// and nothing else is ever signalled.
import { spawn, type ChildProcess, type SpawnOptions } from "node:child_process";
import { once } from "node:events";
import net from "node:net";

const started = new Set<ChildProcess>();

// A worker that dies mid-test still takes its programs with it.
process.on("exit", () => {
  for (const child of started) signalGroup(child, "SIGKILL");
});

function signalGroup(child: ChildProcess, signal: NodeJS.Signals): void {
  if (child.pid === undefined || child.exitCode !== null || child.signalCode !== null) return;
  try {
    process.kill(-child.pid, signal);
  } catch {
    // Already gone.
  }
}

export interface Started {
  child: ChildProcess;
  // The last output of the program, for the message of a failed start.
  output(): string;
  stop(): Promise<void>;
}

const kOutputKept = 16_384;

export function startProgram(command: string, args: string[], options: SpawnOptions = {}): Started {
  const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], ...options, detached: true });
  started.add(child);
  let output = "";
  const keep = (chunk: Buffer) => {
    output = (output + chunk.toString()).slice(-kOutputKept);
  };
  child.stdout?.on("data", keep);
  child.stderr?.on("data", keep);
  child.on("exit", () => started.delete(child));
  child.on("error", (error) => {
    output += `\n${command}: ${error.message}`;
  });
  return {
    child,
    output: () => output,
    stop: () => stopProgram(child),
  };
}

async function stopProgram(child: ChildProcess, graceMs = 5_000): Promise<void> {
  if (child.exitCode === null && child.signalCode === null && child.pid !== undefined) {
    const exited = once(child, "exit");
    signalGroup(child, "SIGTERM");
    const timer = setTimeout(() => signalGroup(child, "SIGKILL"), graceMs);
    await exited;
    clearTimeout(timer);
  }
  // What the program started may outlive it in the group.
  signalGroup(child, "SIGKILL");
  started.delete(child);
}

// A loopback port that nothing listens on at this moment.
export async function freePort(): Promise<number> {
  const server = net.createServer();
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const address = server.address();
  server.close();
  await once(server, "close");
  if (address === null || typeof address === "string") throw new Error("no loopback port");
  return address.port;
}

export async function waitFor<T>(
  what: string,
  attempt: () => Promise<T | undefined>,
  timeoutMs: number,
  intervalMs = 100,
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let lastError: unknown;
  while (Date.now() < deadline) {
    try {
      const value = await attempt();
      if (value !== undefined) return value;
    } catch (error) {
      lastError = error;
    }
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
  const reason = lastError instanceof Error ? `: ${lastError.message}` : "";
  throw new Error(`${what} did not happen within ${timeoutMs} ms${reason}`);
}
