// An X display of the run's own, so that every program draws on the same
// quiet screen whatever the caller has.
import { startProgram } from "./processes.mjs";

export const kScreen = "1600x1000x24";

// Xvfb picks a free display number itself and writes it to the pipe.
export async function startXvfb() {
  const program = startProgram("Xvfb", ["-displayfd", "3", "-screen", "0", kScreen, "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  const number = await new Promise((resolve, reject) => {
    let written = "";
    program.child.stdio[3].on("data", (chunk) => {
      written += chunk.toString();
      if (written.includes("\n")) resolve(written.trim());
    });
    program.child.once("exit", (code) => reject(new Error(`Xvfb ended (${code}): ${program.output()}`)));
    program.child.once("error", reject);
  });
  return { display: `:${number}`, stop: () => program.stop() };
}
