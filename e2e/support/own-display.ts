// The program on an X display of the test's own, its window given the
// keyboard focus: keys pressed there reach it, and no other suite's window
// on a shared display takes the focus meanwhile.
import { startApp, type App, type StartOptions } from "./app";
import { Desktop } from "./desktop";
import { startXvfb } from "./programs.mjs";

export interface OnOwnDisplay {
  app: App;
  desktop: Desktop;
  // Closes the program, then its display.
  close(): Promise<void>;
}

export async function startAppOnOwnDisplay(options: Omit<StartOptions, "display"> = {}): Promise<OnOwnDisplay> {
  const display = await startXvfb();
  let app: App | undefined;
  const close = async () => {
    await app?.close();
    await display.stop();
  };
  try {
    app = await startApp({ ...options, display: display.display });
    const desktop = new Desktop(display.display);
    await desktop.focusWindow("Tarnwick");
    return { app, desktop, close };
  } catch (error) {
    await close();
    throw error;
  }
}
