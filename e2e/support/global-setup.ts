// One display for the whole run, shared by every test file.
import type { TestProject } from "vitest/node";
import { displayIsUsable } from "./display";
import { startXvfb, type VirtualDisplay } from "./programs.mjs";

declare module "vitest" {
  export interface ProvidedContext {
    display: string;
  }
}

export default async function setup(project: TestProject): Promise<() => Promise<void>> {
  let xvfb: VirtualDisplay | undefined;
  let display = process.env.DISPLAY;
  if (!display || !(await displayIsUsable(display))) {
    xvfb = await startXvfb();
    display = xvfb.display;
  }
  project.provide("display", display);
  return async () => {
    await xvfb?.stop();
  };
}
