import { readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

// The scripts the host puts into every page, read from the host's sources:
// the text the host embeds, so a test runs what the page runs.

const hostSources = resolve(dirname(fileURLToPath(import.meta.url)), "../../../host/src");

export const pageBridgeScriptFile = join(hostSources, "web_page/page_bridge.js");
export const dialogPageScriptFile = join(hostSources, "bridges/dialog/dialog_page.js");

// The members the dialog script replaces.
const kReplaced = ["confirm", "alert"] as const;

// Runs the dialog script in the test window, as the host does after the page
// bridge, so that window.confirm and window.alert are the host's. Answers the
// function that puts back what was there before.
export function installHostDialogScript(): () => void {
  const before = kReplaced.map((name) => [name, Object.getOwnPropertyDescriptor(window, name)] as const);
  runInWindow(readFileSync(dialogPageScriptFile, "utf8"));
  return () => {
    for (const [name, descriptor] of before) {
      if (descriptor === undefined) Reflect.deleteProperty(window, name);
      else Object.defineProperty(window, name, descriptor);
    }
  };
}

// A classic script's text, run at the window's top level.
export function runInWindow(script: string): void {
  // eslint-disable-next-line @typescript-eslint/no-implied-eval -- the host hands the page this text to run
  new Function(script)();
}

export interface PageBridgeConstants {
  key: string;
  messageLimit: number;
  messageTooLarge: string;
}

// The page bridge's text with the run's constants written in place of its
// placeholders, as the host writes them when a page starts.
export function pageBridgeScript(constants: PageBridgeConstants): string {
  let script = readFileSync(pageBridgeScriptFile, "utf8");
  const placeholders: [keyof PageBridgeConstants, string][] = [
    ["key", '""'],
    ["messageLimit", "0"],
    ["messageTooLarge", '""'],
  ];
  for (const [name, placeholder] of placeholders) {
    const line = `  const ${name} = ${placeholder};\n`;
    if (script.split(line).length !== 2) throw new Error(`page_bridge.js has no single placeholder line for ${name}`);
    script = script.replace(line, () => `  const ${name} = ${JSON.stringify(constants[name])};\n`);
  }
  return script;
}
