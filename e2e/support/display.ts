// The X display the programs draw on: the caller's own when it works,
// otherwise an Xvfb started for the run.
import net from "node:net";
import { startProgram, type Started } from "./processes";

export const kScreen = "1600x1000x24";

// ":N" or ":N.S" on this machine, when its socket takes a connection.
export async function displayIsUsable(display: string | undefined): Promise<boolean> {
  const match = display?.match(/^:(\d+)(\.\d+)?$/);
  if (!match) return false;
  return new Promise((resolve) => {
    const socket = net.connect(`/tmp/.X11-unix/X${match[1]}`);
    socket.once("connect", () => {
      socket.destroy();
      resolve(true);
    });
    socket.once("error", () => resolve(false));
  });
}

export interface VirtualDisplay {
  display: string;
  stop(): Promise<void>;
}

// Xvfb picks a free display number itself and writes it to the pipe.
export async function startXvfb(): Promise<VirtualDisplay> {
  let program: Started | undefined;
  const number = await new Promise<string>((resolve, reject) => {
    program = startProgram("Xvfb", ["-displayfd", "3", "-screen", "0", kScreen, "-nolisten", "tcp"], {
      stdio: ["ignore", "ignore", "pipe", "pipe"],
    });
    let written = "";
    const pipe = program.child.stdio[3] as NodeJS.ReadableStream | null;
    pipe?.on("data", (chunk: Buffer) => {
      written += chunk.toString();
      if (written.includes("\n")) resolve(written.trim());
    });
    program.child.once("exit", (code) => reject(new Error(`Xvfb ended (${code}): ${program?.output()}`)));
    program.child.once("error", reject);
  });
  const started = program as Started;
  return { display: `:${number}`, stop: () => started.stop() };
}

