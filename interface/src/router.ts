import { createRouter, createWebHashHistory, type RouteRecordRaw } from "vue-router";
import ProjectsView from "./views/ProjectsView.vue";
import ProjectDetailView from "./views/ProjectDetailView.vue";
import DocsView from "./views/DocsView.vue";
import ArchiveView from "./views/ArchiveView.vue";
import SettingsView from "./views/SettingsView.vue";

export const routes: RouteRecordRaw[] = [
  { path: "/", component: ProjectsView },
  { path: "/projects", redirect: "/" },
  { path: "/projects/:id", component: ProjectDetailView, props: true },
  { path: "/docs", component: DocsView },
  { path: "/docs/:id", component: DocsView, props: true },
  { path: "/archive", component: ArchiveView },
  { path: "/settings", component: SettingsView },
];

export function createAppRouter(history = createWebHashHistory()) {
  return createRouter({ history, routes });
}

export const appRouter = createAppRouter();
