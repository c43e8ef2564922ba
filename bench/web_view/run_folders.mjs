// Folders of a program's own for one start: home, data, cache and config,
// so that nothing of the caller's is read or written and every start is a
// first start on an empty database.
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";

export async function makeRunFolders(display) {
  const root = await mkdtemp(path.join(os.tmpdir(), "tarnwick-bench-"));
  const home = path.join(root, "home");
  const config = path.join(root, "config");
  const pictures = path.join(home, "Pictures");
  for (const folder of [home, pictures, config, path.join(root, "data"), path.join(root, "cache")]) {
    await mkdir(folder, { recursive: true });
  }
  await writeFile(path.join(config, "user-dirs.dirs"), `XDG_PICTURES_DIR="${pictures}"\n`);
  const environment = {
    ...process.env,
    DISPLAY: display,
    HOME: home,
    XDG_DATA_HOME: path.join(root, "data"),
    XDG_CACHE_HOME: path.join(root, "cache"),
    XDG_CONFIG_HOME: config,
    NO_AT_BRIDGE: "1",
  };
  delete environment.WAYLAND_DISPLAY;
  delete environment.DBUS_SESSION_BUS_ADDRESS;
  return { environment, remove: () => rm(root, { recursive: true, force: true }) };
}
