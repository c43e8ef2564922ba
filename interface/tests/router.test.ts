import { mount, type VueWrapper } from "@vue/test-utils";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Component } from "vue";
import { createWebHashHistory, type RouterHistory } from "vue-router";
import AppShell from "../src/AppShell.vue";
import { createAppRouter } from "../src/router";
import ArchiveView from "../src/views/ArchiveView.vue";
import DocsView from "../src/views/DocsView.vue";
import ProjectDetailView from "../src/views/ProjectDetailView.vue";
import ProjectsView from "../src/views/ProjectsView.vue";
import SettingsView from "../src/views/SettingsView.vue";
import { memoryRouter, seedProjects, useScreenBridge } from "./shell/screenHarness";

const SCREENS: Record<string, Component> = { ProjectsView, ProjectDetailView, DocsView, ArchiveView, SettingsView };

const bridge = useScreenBridge();
let wrapper: VueWrapper | undefined;
let hashHistory: RouterHistory | undefined;

// The detail screen reads tables it never creates: in the program the start
// route has made them before any project can be opened.
beforeEach(async () => {
  await seedProjects(bridge(), []);
});

afterEach(() => {
  wrapper?.unmount();
  wrapper = undefined;
  hashHistory?.destroy();
  hashHistory = undefined;
  window.history.replaceState(null, "", "/");
});

async function showPath(path: string) {
  const router = memoryRouter();
  await router.push(path);
  wrapper = mount(AppShell, { global: { plugins: [router] } });
  await bridge().idle();
  return { view: wrapper, router };
}

function shownScreens(view: VueWrapper): string[] {
  return Object.entries(SCREENS)
    .filter(([, screen]) => view.findComponent(screen).exists())
    .map(([name]) => name);
}

describe("route table", () => {
  it.each([
    ["/", "ProjectsView", "/"],
    ["/projects", "ProjectsView", "/"],
    ["/projects/5", "ProjectDetailView", "/projects/5"],
    ["/docs", "DocsView", "/docs"],
    ["/docs/7", "DocsView", "/docs/7"],
    ["/Archive", "ArchiveView", "/Archive"],
    ["/archive/", "ArchiveView", "/archive/"],
    ["/settings", "SettingsView", "/settings"],
  ])("%s shows %s at %s", async (path, screen, finalPath) => {
    const { view, router } = await showPath(path);
    expect(shownScreens(view)).toEqual([screen]);
    expect(router.currentRoute.value.path).toBe(finalPath);
  });

  it.each(["/reports", "/projects/5/tasks", "/docs/7/8"])(
    "%s matches nothing and leaves the main area empty",
    async (path) => {
      const { view } = await showPath(path);
      expect(view.find("header.topbar").exists()).toBe(true);
      expect(view.find("main.main").element.childElementCount).toBe(0);
    },
  );

  it("hands the detail screen its id and its tab", async () => {
    const { view, router } = await showPath("/projects/5?tab=docs");
    expect(shownScreens(view)).toEqual(["ProjectDetailView"]);
    expect(router.currentRoute.value.params).toEqual({ id: "5" });
    expect(router.currentRoute.value.query).toEqual({ tab: "docs" });
  });
});

describe("route changes", () => {
  it("mounts the screen of another route afresh, even when both routes show the same screen", async () => {
    const { view, router } = await showPath("/docs");
    await view.find("input.search-input").setValue("pedal");
    await router.push("/docs/7");
    await bridge().idle();
    expect((view.find("input.search-input").element as HTMLInputElement).value).toBe("");
  });

  it("keeps the mounted screen when only the parameter of its route changes", async () => {
    const { view, router } = await showPath("/projects/5");
    const mounted = () => view.findComponent(ProjectDetailView).vm.$.uid;
    const before = mounted();
    await router.push("/projects/6?tab=tasks");
    await bridge().idle();
    expect(mounted()).toBe(before);
  });
});

describe("hash history", () => {
  async function openWindowAt(address: string) {
    window.history.replaceState(null, "", address);
    hashHistory = createWebHashHistory();
    const router = createAppRouter(hashHistory);
    wrapper = mount(AppShell, { global: { plugins: [router] } });
    await router.isReady();
    await bridge().idle();
    return { view: wrapper, router };
  }

  it("shows the library when the address has no '#'", async () => {
    const { view, router } = await openWindowAt("/");
    expect(router.currentRoute.value.path).toBe("/");
    expect(shownScreens(view)).toEqual(["ProjectsView"]);
  });

  it("reads the route, its parameter and its query after '#'", async () => {
    const { view, router } = await openWindowAt("/#/projects/5?tab=docs");
    expect(shownScreens(view)).toEqual(["ProjectDetailView"]);
    expect(router.currentRoute.value.params).toEqual({ id: "5" });
    expect(router.currentRoute.value.query).toEqual({ tab: "docs" });
  });

  it("writes links in their hash form", async () => {
    const { view } = await openWindowAt("/");
    expect(view.findAll(".topbar-nav a").map((link) => link.attributes("href"))).toEqual([
      "#/",
      "#/archive",
      "#/settings",
    ]);
  });
});

describe("top bar", () => {
  it("draws the brand and the three links", async () => {
    const { view } = await showPath("/settings");
    const brand = view.find("a.topbar-brand");
    expect(brand.find(".brand-mark").text()).toBe("TW");
    expect(brand.find("strong").text()).toBe("Tarnwick");
    expect(brand.find("small").text()).toBe("Corrow Dapple workspace");
    expect(view.findAll(".topbar-nav a").map((link) => link.text())).toEqual(["Projects", "Archive", "Settings"]);
  });

  it.each([
    ["/", ["Tarnwick", "Projects"]],
    ["/projects", ["Tarnwick", "Projects"]],
    ["/archive", ["Archive"]],
    ["/settings", ["Settings"]],
    ["/projects/5", []],
    ["/docs/7", []],
  ])("on %s the active links are %j", async (path, active) => {
    const { view } = await showPath(path);
    const activeLinks = view
      .findAll(".topbar a.router-link-active")
      .map((link) => (link.find("strong").exists() ? link.find("strong").text() : link.text()));
    expect(activeLinks).toEqual(active);
  });
});
