import { inject, type InjectionKey } from "vue";
import type { LoadedProject } from "./loadedProject";
import type { ProjectDetailActions } from "./useProjectDetail";
import type { ProjectDoc } from "./useProjectDoc";
import type { ProjectFiles } from "./useProjectFiles";
import type { ProjectLinks } from "./useProjectLinks";
import type { ProjectTasks } from "./useProjectTasks";

// The detail screen's state: what was loaded and each tab's composable, made
// once per screen (provideProjectDetail) so that every panel of one screen
// shares them and what they hold outlives a tab switch; each panel takes only
// what it uses.
export interface DetailScreenState {
  loaded: LoadedProject;
  details: ProjectDetailActions;
  tasks: ProjectTasks;
  doc: ProjectDoc;
  links: ProjectLinks;
  files: ProjectFiles;
}

export const detailScreenStateKey: InjectionKey<DetailScreenState> = Symbol("detailScreenState");

export function injectedState<Name extends keyof DetailScreenState>(name: Name): DetailScreenState[Name] {
  const state = inject(detailScreenStateKey);
  if (state === undefined) throw new Error("a project detail panel outside the project detail screen");
  return state[name];
}

export function useLoadedProject(): LoadedProject {
  return injectedState("loaded");
}
