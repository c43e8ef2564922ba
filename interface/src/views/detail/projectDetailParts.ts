import { inject, type InjectionKey } from "vue";
import type { LoadedProject } from "./loadedProject";
import type { ProjectDetailActions } from "./useProjectDetail";
import type { ProjectDoc } from "./useProjectDoc";
import type { ProjectResources } from "./useProjectResources";
import type { ProjectTasks } from "./useProjectTasks";

// The detail screen's parts, made once per screen (provideProjectDetail) so
// that every panel of one screen shares them and what they hold outlives a
// tab switch; each panel takes only the parts it uses.
export interface ProjectDetailParts {
  loaded: LoadedProject;
  details: ProjectDetailActions;
  tasks: ProjectTasks;
  doc: ProjectDoc;
  resources: ProjectResources;
}

export const projectDetailPartsKey: InjectionKey<ProjectDetailParts> = Symbol("projectDetailParts");

export function injectedPart<Name extends keyof ProjectDetailParts>(name: Name): ProjectDetailParts[Name] {
  const parts = inject(projectDetailPartsKey);
  if (parts === undefined) throw new Error("a project detail panel outside the project detail screen");
  return parts[name];
}

export function useLoadedProject(): LoadedProject {
  return injectedPart("loaded");
}
