import type { Router } from "vue-router";
import { askQuestion, projectsRepo } from "../../data";
import { IMAGE_EXTENSIONS } from "./coverImage";
import type { LoadedProject } from "./loadedProject";
import { openDialog } from "./openDialog";
import { injectedState } from "./detailScreenState";

function questionForDeletion(name: string): string {
  return `Delete ${name === "" ? "this project" : name}?`;
}

// The details tab's operations on the project's own row: save, cover, delete.
// Nothing here catches a failure: a rejected call ends its handler at that
// step and leaves whatever was done before it.
export function createProjectDetailActions(loaded: LoadedProject, router: Router) {
  const { projectId, currentProject, loadProject } = loaded;

  async function saveProject(): Promise<void> {
    if (currentProject.value === null) return;
    await projectsRepo.update(projectId, currentProject.value);
    await loadProject();
  }

  async function chooseCover(): Promise<void> {
    const picked = await openDialog({
      multiple: false,
      directory: false,
      filters: [{ name: "Images", extensions: [...IMAGE_EXTENSIONS] }],
    });
    if (picked === null || Array.isArray(picked) || currentProject.value === null) return;
    currentProject.value.cover_image_path = picked;
    await saveProject();
  }

  async function removeCover(): Promise<void> {
    if (currentProject.value === null) return;
    currentProject.value.cover_image_path = "";
    await saveProject();
  }

  async function deleteProject(): Promise<void> {
    const name = currentProject.value?.name ?? "";
    const answer = await askQuestion(questionForDeletion(name));
    if (answer !== true) return;
    await projectsRepo.remove(projectId);
    await router.push("/");
  }

  return { saveProject, chooseCover, removeCover, deleteProject };
}

export type ProjectDetailActions = ReturnType<typeof createProjectDetailActions>;

export function useProjectDetail(): ProjectDetailActions {
  return injectedState("details");
}
