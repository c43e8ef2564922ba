// The program under test, as a test starts it: tarnwick-e2e-host driven by
// WebKitWebDriver, with folders of its own, scripted dialog answers and a
// log of what the file manager would have been asked to show.
import { spawn } from "node:child_process";
import { appendFile, mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Builder, By, until, type WebDriver } from "selenium-webdriver";
import { inject } from "vitest";
import { freePort, startProgram, waitFor, type Started } from "./programs.mjs";

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const buildFolder = process.env.TARNWICK_BUILD_DIR ?? path.join(repository, "build");
export const hostBinary = path.join(buildFolder, "host", "tarnwick-e2e-host");
export const bridgeCli = path.join(buildFolder, "host", "tarnwick-bridge-cli");
const exitStatusRecorder = path.join(repository, "e2e", "support", "record-exit-status.sh");

export const kIdentifier = "com.local.tarnwick";
export const kDatabase = "sqlite:tarnwick.db";
const kStartTimeoutMs = 45_000;

export interface StartOptions {
  // One JSON value per dialog, in order (see DialogAnswers below).
  dialogAnswers?: unknown[];
  // The X display to draw on; the run's shared one when not given.
  display?: string;
  // The value of XDG_PICTURES_DIR in the run's user-dirs.dirs, as the
  // desktop writes it ("$HOME/..."); the run's own Pictures folder when not given.
  picturesEntry?: string;
  // Fills the application's data folder (created empty) before the program
  // starts, as an earlier run or the user may have left it.
  prepareAppFolder?: (appFolder: string) => Promise<void>;
  // Variables added to the program's environment.
  environment?: Record<string, string>;
  // Each line that the program, its web processes and its driver write to
  // standard output, as it comes.
  onOutputLine?: (line: string) => void;
  // Commands whose answers the host is to fail at the step named, as the
  // shell could fail answering them (TARNWICK_TEST_REPLY_FAULTS).
  replyFaults?: Record<string, ReplyStep>;
  // Keeps the program's exit status for exitStatus(); the driver, its
  // parent, tells nobody.
  recordExitStatus?: boolean;
}

export type ReplyStep = "answer_text" | "hand_over" | "script_value";

export interface RevealLaunch {
  kind: "show_file_selected" | "open_with_default_handler";
  path: string;
}

export type BridgeAnswer = { ok: unknown } | { err: unknown };

export interface App {
  driver: WebDriver;
  // The run's HOME.
  home: string;
  // The run's XDG_DATA_HOME; the database lies in appFolder below it.
  dataHome: string;
  appFolder: string;
  // The user's Pictures folder for this run: asset URLs answer below it.
  picturesFolder: string;
  // Answers for dialogs still to come: null, a path or a list of paths for
  // the picker; true or false for the yes/no question.
  addDialogAnswers(...answers: unknown[]): Promise<void>;
  // The program's exit status once it has ended (128 + the signal's number
  // when a signal ended it); undefined before, or without recordExitStatus.
  exitStatus(): Promise<number | undefined>;
  // The program's and its driver's last output (standard output and errors).
  output(): string;
  // Every launch of the file manager so far, oldest first.
  revealLog(): Promise<RevealLaunch[]>;
  // The text of every yes/no question asked so far, as the dialog showed it.
  askedQuestions(): Promise<string[]>;
  // A query on the program's database, through the real SQL bridge.
  dbQuery(sql: string, values?: unknown[]): Promise<Record<string, unknown>[]>;
  // One call through the page bridge, as the page makes it.
  invoke(command: string, args?: Record<string, unknown>): Promise<BridgeAnswer>;
  // Ends the program as closing its window does and waits for it, leaving
  // the run's folders for a look at what it left on disk.
  stop(): Promise<void>;
  close(): Promise<void>;
}

interface RunFolders {
  root: string;
  home: string;
  dataHome: string;
  cacheHome: string;
  configHome: string;
  pictures: string;
  dialogAnswers: string;
  revealLog: string;
  questionLog: string;
  exitStatus: string;
}

async function makeRunFolders(picturesEntry?: string): Promise<RunFolders> {
  const root = await mkdtemp(path.join(os.tmpdir(), "tarnwick-e2e-"));
  const folders: RunFolders = {
    root,
    home: path.join(root, "home"),
    dataHome: path.join(root, "data"),
    cacheHome: path.join(root, "cache"),
    configHome: path.join(root, "config"),
    pictures: path.join(root, "home", "Pictures"),
    dialogAnswers: path.join(root, "dialog-answers.jsonl"),
    revealLog: path.join(root, "reveal-log.jsonl"),
    questionLog: path.join(root, "question-log.jsonl"),
    exitStatus: path.join(root, "exit-status"),
  };
  for (const folder of [folders.home, folders.dataHome, folders.cacheHome, folders.configHome, folders.pictures]) {
    await mkdir(folder, { recursive: true });
  }
  // The Pictures folder as the desktop names it, so the run never looks at
  // the caller's own.
  await writeFile(
    path.join(folders.configHome, "user-dirs.dirs"),
    `XDG_PICTURES_DIR="${picturesEntry ?? folders.pictures}"\n`,
  );
  await writeFile(folders.dialogAnswers, "");
  return folders;
}

function runEnvironment(
  folders: RunFolders,
  display: string,
  replyFaults?: Record<string, ReplyStep>,
): NodeJS.ProcessEnv {
  return {
    ...process.env,
    ...(replyFaults ? { TARNWICK_TEST_REPLY_FAULTS: JSON.stringify(replyFaults) } : {}),
    DISPLAY: display,
    HOME: folders.home,
    XDG_DATA_HOME: folders.dataHome,
    XDG_CACHE_HOME: folders.cacheHome,
    XDG_CONFIG_HOME: folders.configHome,
    TARNWICK_TEST_DIALOG_ANSWERS: folders.dialogAnswers,
    TARNWICK_TEST_REVEAL_LOG: folders.revealLog,
    TARNWICK_TEST_QUESTION_LOG: folders.questionLog,
    NO_AT_BRIDGE: "1",
  };
}

async function startDriver(environment: NodeJS.ProcessEnv): Promise<{ driver: Started; url: string }> {
  const port = await freePort();
  // A session bus of its own, which ends with it: nothing is started on the
  // caller's bus, and no bus is started for the display that outlives the test.
  const driver = startProgram("dbus-run-session", ["--", "WebKitWebDriver", `--port=${port}`, "--host=127.0.0.1"], {
    env: environment,
  });
  const url = `http://127.0.0.1:${port}`;
  try {
    await waitFor(
      "WebKitWebDriver to listen",
      async () => ((await fetch(`${url}/status`)).ok ? true : undefined),
      15_000,
    );
  } catch (error) {
    await driver.stop();
    throw new Error(`${(error as Error).message}\n${driver.output()}`, { cause: error });
  }
  return { driver, url };
}

async function openSession(url: string, binary: string): Promise<WebDriver> {
  return new Builder()
    .usingServer(url)
    .withCapabilities({
      browserName: "tarnwick",
      "webkitgtk:browserOptions": { binary, args: ["--automation"] },
    })
    .build();
}

export async function startApp(options: StartOptions = {}): Promise<App> {
  const folders = await makeRunFolders(options.picturesEntry);
  const environment = {
    ...runEnvironment(folders, options.display ?? inject("display"), options.replyFaults),
    ...(options.recordExitStatus
      ? { TARNWICK_TEST_HOST_BINARY: hostBinary, TARNWICK_TEST_EXIT_STATUS: folders.exitStatus }
      : {}),
    ...options.environment,
  };
  const appFolder = path.join(folders.dataHome, kIdentifier);
  let started: { driver: Started; url: string } | undefined;
  let driver: WebDriver | undefined;
  const stop = async () => {
    try {
      await driver?.quit();
    } catch {
      // The session may already be gone with its program.
    }
    await started?.driver.stop();
  };
  const close = async () => {
    await stop();
    await rm(folders.root, { recursive: true, force: true });
  };

  try {
    if (options.prepareAppFolder) {
      await mkdir(appFolder);
      await options.prepareAppFolder(appFolder);
    }
    if (options.dialogAnswers?.length) await appendAnswers(folders.dialogAnswers, options.dialogAnswers);
    started = await startDriver(environment);
    if (options.onOutputLine) started.driver.onLine(options.onOutputLine);
    driver = await openSession(started.url, options.recordExitStatus ? exitStatusRecorder : hostBinary);
    await driver.wait(until.elementLocated(By.css(".topbar")), kStartTimeoutMs);
  } catch (error) {
    const output = started?.driver.output() ?? "";
    await close();
    throw new Error(`the program did not start: ${(error as Error).message}\n${output}`, { cause: error });
  }

  const session = driver;
  return {
    driver: session,
    home: folders.home,
    dataHome: folders.dataHome,
    appFolder,
    picturesFolder: folders.pictures,
    addDialogAnswers: (...answers) => appendAnswers(folders.dialogAnswers, answers),
    exitStatus: () => readExitStatus(folders.exitStatus),
    output: () => started?.driver.output() ?? "",
    revealLog: () => readJsonLines<RevealLaunch>(folders.revealLog),
    askedQuestions: () => readJsonLines<string>(folders.questionLog),
    dbQuery: (sql, values = []) => queryDatabase(environment, sql, values),
    invoke: (command, args = {}) => invokeInPage(session, command, args),
    stop,
    close,
  };
}

async function appendAnswers(file: string, answers: unknown[]): Promise<void> {
  await appendFile(file, answers.map((answer) => `${JSON.stringify(answer)}\n`).join(""));
}

async function readExitStatus(file: string): Promise<number | undefined> {
  try {
    return Number((await readFile(file, "utf8")).trim());
  } catch {
    return undefined;
  }
}

// A log of one JSON value per line; nothing when the file is not there yet.
async function readJsonLines<T>(file: string): Promise<T[]> {
  let text: string;
  try {
    text = await readFile(file, "utf8");
  } catch {
    return [];
  }
  return text
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => JSON.parse(line) as T);
}

// The answer of one page-bridge call: { ok: value } or { err: text }.
export async function invokeInPage(
  driver: WebDriver,
  command: string,
  args: Record<string, unknown> = {},
): Promise<BridgeAnswer> {
  return driver.executeAsyncScript(
    `const [command, args, done] = arguments;
     window.__TARNWICK_BRIDGE__.invoke(command, args).then(
       (value) => done({ ok: value }),
       (error) => done({ err: error }));`,
    command,
    args,
  );
}

// The content area's size follows, as the window manager allows.
export async function setWindowSize(driver: WebDriver, width: number, height: number): Promise<void> {
  await driver.manage().window().setRect({ width, height });
}

interface CliAnswer {
  id: number;
  ok?: unknown;
  err?: string;
}

// A second instance on the same database file, as the program allows:
// tarnwick-bridge-cli loads the database and runs one select.
async function queryDatabase(
  environment: NodeJS.ProcessEnv,
  sql: string,
  values: unknown[],
): Promise<Record<string, unknown>[]> {
  const requests = [
    { id: 1, cmd: "plugin:sql|load", args: { db: kDatabase } },
    { id: 2, cmd: "plugin:sql|select", args: { db: kDatabase, query: sql, values } },
  ];
  const child = spawn(bridgeCli, [], { env: environment, stdio: ["pipe", "pipe", "pipe"] });
  let output = "";
  let errors = "";
  child.stdout.on("data", (chunk: Buffer) => (output += chunk.toString()));
  child.stderr.on("data", (chunk: Buffer) => (errors += chunk.toString()));
  child.stdin.end(requests.map((request) => JSON.stringify(request)).join("\n") + "\n");
  const code = await new Promise<number | null>((resolve, reject) => {
    child.once("error", reject);
    child.once("close", resolve);
  });
  const answers = output
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => JSON.parse(line) as CliAnswer);
  const select = answers.find((answer) => answer.id === 2);
  if (!select) throw new Error(`tarnwick-bridge-cli gave no answer (status ${code}): ${errors}`);
  if (select.err !== undefined) throw new Error(select.err);
  return select.ok as Record<string, unknown>[];
}
