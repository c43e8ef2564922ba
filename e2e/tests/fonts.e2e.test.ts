// The page's text font in the real web view, on font folders of the test's
// own: the first family of the style sheet's stack that the machine has,
// found without the web process asking fontconfig for the families it lacks.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, describe, expect, it } from "vitest";
import { startApp, type App } from "../support/app";
import { waitFor } from "../support/programs.mjs";
import { kWaitMs, waitForSchema } from "./flows/flowSupport";

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
// tools/deps unpacks the Inter fonts of Debian's fonts-inter there.
const kInterFolder = path.join(repository, ".cache", "test-fonts", "inter");
const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

const kSheetStack = 'Inter, ui-sans-serif, system-ui, -apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif';
const kNamedFamilies = ["Inter", "ui-sans-serif", "system-ui", "-apple-system", "BlinkMacSystemFont", "Segoe UI"];
// A family no machine has: asked for last, so that once its lookup is read
// every lookup before it has been read too.
const kSentinel = "tarnwick-sentinel-family";

// The families that the web process's fontconfig matches were asked for,
// as FC_DEBUG prints them on standard output (the strongly bound names).
class MatchLog {
  readonly asked = new Set<string>();
  private patternComes = false;

  onLine = (line: string): void => {
    if (/^(Match|Sort) Pattern/.test(line)) {
      this.patternComes = true;
    } else if (this.patternComes && line.startsWith("\tfamily:")) {
      for (const match of line.matchAll(/"([^"]*)"\(s\)/g)) this.asked.add(match[1] ?? "");
      this.patternComes = false;
    }
  };
}

async function fontConfiguration(folder: string, fontFolders: string[]): Promise<string> {
  const file = path.join(folder, "fonts.conf");
  await writeFile(
    file,
    `<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n<fontconfig>\n` +
      fontFolders.map((fontFolder) => `<dir>${fontFolder}</dir>\n`).join("") +
      `<cachedir>${path.join(folder, "cache")}</cachedir>\n` +
      `<include ignore_missing="yes">/etc/fonts/conf.d</include>\n</fontconfig>\n`,
  );
  return file;
}

interface Drawn {
  bodyFamily: string;
  // Widths of one text in the body's font and in the named families, bold
  // and italic, so that a face drawn from the wrong font or synthesised shows.
  widths: Record<"body" | "dejaVu" | "inter", { bold: number; italic: number }>;
}

async function drawnText(app: App): Promise<Drawn> {
  return app.driver.executeScript(
    `const [sentinel] = arguments;
     const width = (family, style) => {
       const span = document.createElement("span");
       span.textContent = "Tarnwick library 0123 Wag";
       span.style.cssText = "font-size: 40px; position: absolute; white-space: nowrap;" + style;
       if (family) span.style.fontFamily = family;
       document.body.append(span);
       const measured = span.getBoundingClientRect().width;
       span.remove();
       return measured;
     };
     const both = (family) => ({ bold: width(family, "font-weight: 800"), italic: width(family, "font-style: italic") });
     const drawn = {
       bodyFamily: getComputedStyle(document.body).fontFamily,
       widths: { body: both(""), dejaVu: both('"DejaVu Sans"'), inter: both("Inter") },
     };
     width(sentinel, "");
     return drawn;`,
    kSentinel,
  );
}

describe("the page's text font", () => {
  let app: App | undefined;
  let folder: string | undefined;

  afterEach(async () => {
    await app?.close();
    app = undefined;
    if (folder) await rm(folder, { recursive: true, force: true });
    folder = undefined;
  });

  async function startWithFonts(fontFolders: string[]): Promise<{ drawn: Drawn; log: MatchLog }> {
    folder = await mkdtemp(path.join(os.tmpdir(), "tarnwick-fonts-"));
    const log = new MatchLog();
    app = await startApp({
      environment: { FONTCONFIG_FILE: await fontConfiguration(folder, fontFolders), FC_DEBUG: "1" },
      onOutputLine: log.onLine,
    });
    await waitForSchema(app);
    const drawn = await drawnText(app);
    await waitFor(
      "the web process's fontconfig lookups",
      async () => (log.asked.has(kSentinel) ? true : undefined),
      kWaitMs,
    );
    return { drawn, log };
  }

  it("is the generic family's font where no family of the stack is installed, asked for by no missing name", async () => {
    const { drawn, log } = await startWithFonts([kDejaVuFolder]);
    expect(drawn.bodyFamily).toBe(kSheetStack);
    expect(drawn.widths.body).toEqual(drawn.widths.dejaVu);
    expect(kNamedFamilies.filter((family) => log.asked.has(family))).toEqual([]);
  });

  it("is Inter where Inter is installed", async () => {
    const { drawn, log } = await startWithFonts([kDejaVuFolder, kInterFolder]);
    expect(drawn.bodyFamily).toBe(kSheetStack);
    expect(drawn.widths.body).toEqual(drawn.widths.inter);
    expect(drawn.widths.body.bold).not.toBe(drawn.widths.dejaVu.bold);
    expect(drawn.widths.body.italic).not.toBe(drawn.widths.dejaVu.italic);
    expect(kNamedFamilies.filter((family) => family !== "Inter" && log.asked.has(family))).toEqual([]);
  });
});
