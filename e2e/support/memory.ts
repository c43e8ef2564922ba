// The window's process and its web processes, found by the run's data folder,
// and the highest resident memory each has reached.
import { readdir, readFile, readlink, realpath } from "node:fs/promises";
import { hostBinary, type App } from "./app";

export async function peakResident(pid: number): Promise<number> {
  const match = /^VmHWM:\s+(\d+) kB$/m.exec(await readFile(`/proc/${pid}/status`, "utf8"));
  return match?.[1] ? Number(match[1]) * 1024 : Number.NaN;
}

export async function processesOf(app: App): Promise<{ host: number; web: number[] }> {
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
