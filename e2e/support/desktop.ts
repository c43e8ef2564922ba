// The display as its user meets it: key presses from the keyboard and the
// windows on the screen. WebDriver's key actions go straight into the page
// and never pass the window, while the browser keys are taken by the window
// before the page sees them; so keys go through the X server's test
// extension with xdotool, into the window that has the focus. Use a display
// of the test's own.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { waitFor } from "./programs.mjs";

const run = promisify(execFile);

export class Desktop {
  constructor(private readonly display: string) {}

  // Gives the keyboard focus to the shown window of that title.
  async focusWindow(title: string): Promise<void> {
    const window = await waitFor(
      `a window titled ${title}`,
      async () => (await this.xdotool("search", "--onlyvisible", "--name", `^${title}$`)).split("\n")[0] || undefined,
      15_000,
    );
    await this.xdotool("windowfocus", "--sync", window);
  }

  // The titles of the shown windows that have one (GTK's popups have none).
  async windowTitles(): Promise<string[]> {
    let windows: string;
    try {
      windows = await this.xdotool("search", "--onlyvisible", "--name", "");
    } catch {
      return []; // xdotool fails when it finds none
    }
    const titles = [];
    for (const window of windows.split("\n").filter(Boolean)) {
      const title = await this.xdotool("getwindowname", window);
      if (title) titles.push(title);
    }
    return titles.sort();
  }

  // Chords in xdotool's names, one after another: "F5", "ctrl+f", "alt+Left".
  async press(...chords: string[]): Promise<void> {
    await this.xdotool("key", "--clearmodifiers", ...chords);
  }

  async type(text: string): Promise<void> {
    await this.xdotool("type", "--delay", "30", text);
  }

  private async xdotool(...args: string[]): Promise<string> {
    const { stdout } = await run("xdotool", args, { env: { ...process.env, DISPLAY: this.display } });
    return stdout.trim();
  }
}
