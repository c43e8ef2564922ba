// A WebDriver session on a program: WebKitWebDriver on a session bus of its
// own starts the program with the given arguments and hands us its web view.
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { freePort, startProgram, waitFor } from "../../e2e/support/programs.mjs";
import { findDescendant } from "./processes.mjs";
import { makeRunFolders } from "./run_folders.mjs";

// selenium-webdriver is installed once, for the end-to-end suite.
const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const { Builder } = createRequire(path.join(repository, "e2e", "package.json"))("selenium-webdriver");

const kDriverStartMs = 15_000;
const kScriptTimeoutMs = 180_000;

// { driver, pid, requestedAt (epoch ms just before the session was asked
// for), close() }
export async function startSession({ display, binary, browserName, args }) {
  const folders = await makeRunFolders(display);
  const port = await freePort();
  const webDriver = startProgram("dbus-run-session", ["--", "WebKitWebDriver", `--port=${port}`, "--host=127.0.0.1"], {
    env: folders.environment,
  });
  let driver;
  const close = async () => {
    try {
      await driver?.quit();
    } catch {
      // The session may be gone with its program.
    }
    await webDriver.stop();
    await folders.remove();
  };
  try {
    const url = `http://127.0.0.1:${port}`;
    await waitFor(
      "WebKitWebDriver to listen",
      async () => ((await fetch(`${url}/status`)).ok ? true : undefined),
      kDriverStartMs,
    );
    const requestedAt = Date.now();
    driver = await new Builder()
      .usingServer(url)
      .withCapabilities({ browserName, "webkitgtk:browserOptions": { binary, args } })
      .build();
    await driver.manage().setTimeouts({ script: kScriptTimeoutMs });
    const pid = await waitFor("the program to run", async () => findDescendant(webDriver.child.pid, binary), 5_000);
    return { driver, pid, requestedAt, close };
  } catch (error) {
    const output = webDriver.output();
    await close();
    throw new Error(`${binary} did not start under WebDriver: ${error.message}\n${output}`, { cause: error });
  }
}
