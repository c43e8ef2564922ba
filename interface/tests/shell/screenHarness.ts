import { flushPromises, mount, type VueWrapper } from "@vue/test-utils";
import { afterEach, beforeEach, vi } from "vitest";
import type { Component } from "vue";
import { createMemoryHistory, type Router } from "vue-router";
import { ensureSchema } from "../../src/data";
import { createAppRouter } from "../../src/router";
import { insertProject } from "../support/projectRows";
import { installRealBridge, type RealBridge, type RealBridgeOptions } from "../support/realBridge";

// The real bridge, plus a count of the page's calls still waiting for an answer,
// so a test can wait until a screen has done everything a step started.
export interface ScreenBridge extends RealBridge {
  idle(): Promise<void>;
  // The statements the page sent, in order, with their bound values.
  statements(): { query: string; values: unknown[] }[];
}

export async function startBridge(options?: RealBridgeOptions): Promise<ScreenBridge> {
  const real = await installRealBridge(options);
  const pageBridge = window.__TARNWICK_BRIDGE__;
  const send = pageBridge.invoke.bind(pageBridge);
  let waiting = 0;
  pageBridge.invoke = (command, args, options) => {
    waiting += 1;
    return send(command, args, options).finally(() => {
      waiting -= 1;
    });
  };
  return {
    ...real,
    // A call's answer lets the handler run on and perhaps send the next one, so
    // only a flush that finds nothing waiting means the screen has come to rest.
    async idle() {
      await vi.waitFor(
        async () => {
          await flushPromises();
          if (waiting > 0) throw new Error(`${waiting} bridge calls still waiting`);
        },
        { timeout: 15_000, interval: 5 },
      );
    },
    statements() {
      return real.calls
        .filter((call) => call.cmd === "plugin:sql|execute" || call.cmd === "plugin:sql|select")
        .map((call) => ({ query: String(call.args.query), values: call.args.values as unknown[] }));
    },
  };
}

// A bridge for each test of the calling file, started before it and closed
// after it once the calls it started are answered. Hooks after a test run in
// reverse order, so a file's own afterEach (unmounting its screen) registered
// after this one runs before the bridge closes.
export function useScreenBridge(): () => ScreenBridge {
  let current: ScreenBridge | undefined;
  beforeEach(async () => {
    current = await startBridge();
  });
  afterEach(async () => {
    await current?.idle();
    await current?.close();
    current = undefined;
  });
  return () => {
    if (!current) throw new Error("the screen bridge is there only while a test runs");
    return current;
  };
}

export function memoryRouter(): Router {
  return createAppRouter(createMemoryHistory());
}

// Mounts one screen on its own, with a router for its links, and waits for its
// first load to end.
export async function mountScreen(
  bridge: ScreenBridge,
  screen: Component,
): Promise<{ wrapper: VueWrapper; router: Router }> {
  const router = memoryRouter();
  await router.push("/");
  const wrapper = mount(screen, { global: { plugins: [router] } });
  await bridge.idle();
  return { wrapper, router };
}

export function texts(wrapper: Pick<VueWrapper, "findAll">, selector: string): string[] {
  return wrapper.findAll(selector).map((found) => found.text());
}

export interface SeedProject {
  // null only in a table made elsewhere (createProjectsTableMadeElsewhere).
  name: string | null;
  category?: string;
  status?: string;
  priority?: string;
  progress?: number;
  description?: string;
  cover_image_path?: string;
  // Rows stored within one second have no defined order; a test that cares
  // about the order gives each its own time.
  updated_at?: string;
}

// Creates the tables the way a screen would, then stores the rows directly; the
// calls this makes are dropped from the record so a test sees only the screen's.
export async function seedProjects(bridge: ScreenBridge, rows: SeedProject[]): Promise<number[]> {
  await ensureSchema();
  const ids: number[] = [];
  for (const row of rows) {
    ids.push(
      await insertProject(bridge, {
        name: row.name,
        category: row.category ?? "",
        status: row.status ?? "Active",
        priority: row.priority ?? "Normal",
        progress: row.progress ?? 0,
        description: row.description ?? "",
        cover_image_path: row.cover_image_path ?? "",
        ...(row.updated_at === undefined ? {} : { updated_at: row.updated_at }),
      }),
    );
  }
  bridge.calls.splice(0);
  return ids;
}
