import type { ChildProcess, SpawnOptions } from "node:child_process";

export interface Started {
  child: ChildProcess;
  // The last output of the program, for the message of a failed start.
  output(): string;
  // Calls listener with each line of standard output as it comes.
  onLine(listener: (line: string) => void): void;
  // SIGTERM to the program's group, SIGKILL after a grace period.
  stop(): Promise<void>;
}

export function startProgram(command: string, args: string[], options?: SpawnOptions): Started;

export function sleep(ms: number): Promise<void>;

// Calls attempt until it answers something other than undefined, and
// answers that; throws once timeoutMs have passed, with attempt's last error.
export function waitFor<T>(
  what: string,
  attempt: () => Promise<T | undefined>,
  timeoutMs: number,
  intervalMs?: number,
): Promise<T>;

// A loopback port that nothing listens on at this moment.
export function freePort(): Promise<number>;

export const kScreen: string;

export interface VirtualDisplay {
  display: string;
  stop(): Promise<void>;
}

export function startXvfb(): Promise<VirtualDisplay>;
