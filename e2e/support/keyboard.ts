// Key presses as a keyboard makes them. WebDriver's key actions go straight
// into the page and never pass the window, while the browser keys are taken
// by the window before the page sees them; so these go through the X
// server's test extension with xdotool, into the program's window. Use a
// display of the test's own: the keys go to whichever window has the focus.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { waitFor } from "./processes";

const run = promisify(execFile);

export class Keyboard {
  private constructor(
    private readonly display: string,
    readonly window: string,
  ) {}

  // The shown window of that title on display, given the keyboard focus.
  static async forWindow(display: string, title: string): Promise<Keyboard> {
    const keyboard = new Keyboard(display, "");
    const window = await waitFor(
      `a window titled ${title}`,
      async () => (await keyboard.xdotool("search", "--onlyvisible", "--name", `^${title}$`)).split("\n")[0] || undefined,
      15_000,
    );
    const focused = new Keyboard(display, window);
    await focused.xdotool("windowfocus", "--sync", window);
    return focused;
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
