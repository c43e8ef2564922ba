import { flushPromises, mount, type DOMWrapper, type VueWrapper } from "@vue/test-utils";
import { defineComponent, h } from "vue";
import { createMemoryHistory, createRouter, RouterView, type Router } from "vue-router";
import { ensureSchema } from "../../src/data";
import { routes } from "../../src/router";
import { insertProject as insertProjectRow } from "../support/projectRows";
import type { RealBridge } from "../support/realBridge";
import { present } from "../support/present";

// The library is only the place a deletion leads to; its own screen is tested elsewhere.
const LibraryStand = defineComponent({ name: "LibraryStand", render: () => h("div", { class: "library-stand" }) });

function detailRoute() {
  const route = routes.find((entry) => entry.path === "/projects/:id");
  if (route === undefined) throw new Error("the route table has no project detail route");
  return route;
}

export interface DetailScreen {
  wrapper: VueWrapper;
  router: Router;
}

// Opens the app's own detail route on memory history and waits until the
// first load has finished.
export async function openDetail(bridge: RealBridge, path: string): Promise<DetailScreen> {
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [{ path: "/", component: LibraryStand }, detailRoute()],
  });
  await router.push(path);
  await router.isReady();
  const wrapper = mount(RouterView, { global: { plugins: [router] } });
  await settled(bridge);
  return { wrapper, router };
}

// Waits until the page has nothing outstanding: the CLI answers in request
// order, so once a statement sent after the page's own has answered, and the
// continuations have run without sending anything new, every handler is done.
export async function settled(bridge: RealBridge): Promise<void> {
  for (;;) {
    const before = bridge.calls.length;
    await bridge.sql("SELECT 1");
    await flushPromises();
    if (bridge.calls.length === before) return;
  }
}

// The tables exist because the library has run the schema step before any detail screen opens.
export async function prepareDatabase(bridge: RealBridge): Promise<void> {
  await ensureSchema();
  bridge.calls.length = 0;
}

// With an empty category and cover, as the library's form stores them.
export async function insertProject(
  bridge: RealBridge,
  fields: { name: string; category?: string; cover_image_path?: string },
): Promise<number> {
  return insertProjectRow(bridge, {
    name: fields.name,
    category: fields.category ?? "",
    cover_image_path: fields.cover_image_path ?? "",
  });
}

export function buttonNamed(wrapper: VueWrapper, text: string): DOMWrapper<HTMLButtonElement> {
  const found = wrapper.findAll("button").filter((button) => button.text().trim() === text);
  if (found.length !== 1) throw new Error(`expected one button "${text}", found ${found.length}`);
  return present(found[0]);
}

export async function click(bridge: RealBridge, wrapper: VueWrapper, text: string): Promise<void> {
  await buttonNamed(wrapper, text).trigger("click");
  await settled(bridge);
}

// The calls the page made after the first one of the given command.
export function callsAfter(bridge: RealBridge, cmd: string) {
  const index = bridge.calls.findIndex((call) => call.cmd === cmd);
  if (index < 0) throw new Error(`no call of ${cmd}`);
  return bridge.calls.slice(index + 1);
}

export function queriesOf(bridge: RealBridge, cmd = "plugin:sql|select"): string[] {
  return bridge.calls.filter((call) => call.cmd === cmd).map((call) => String(call.args.query));
}
