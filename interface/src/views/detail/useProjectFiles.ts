import { ref } from "vue";
import { invokeCommand, projectFilesRepo } from "../../data";
import type { LoadedProject } from "./loadedProject";
import { openDialog } from "./openDialog";
import { injectedState } from "./detailScreenState";

// The resources tab's files, folders and typed paths, with the draft of the
// typed path's form, which lives as long as the screen: a tab switch keeps
// what was typed. Nothing here catches a failure.
export function createProjectFiles(loaded: LoadedProject) {
  const { projectId, loadProject } = loaded;
  const manualPath = ref("");
  const manualCaption = ref("");

  async function addManualPath(): Promise<void> {
    if (manualPath.value === "") return;
    await projectFilesRepo.create(projectId, manualPath.value, "file", manualCaption.value);
    manualPath.value = "";
    manualCaption.value = "";
    await loadProject();
  }

  async function addFiles(): Promise<void> {
    const picked = await openDialog({ multiple: true, directory: false });
    const paths = picked === null ? [] : Array.isArray(picked) ? picked : [picked];
    for (const path of paths) {
      await projectFilesRepo.create(projectId, path, "file", "");
    }
    // Also after a cancel: the screen reloads either way.
    await loadProject();
  }

  async function addFolder(): Promise<void> {
    const picked = await openDialog({ multiple: false, directory: true });
    if (picked === null || Array.isArray(picked)) return;
    await projectFilesRepo.create(projectId, picked, "folder", "");
    await loadProject();
  }

  async function revealFile(path: string): Promise<void> {
    await invokeCommand("reveal_path", { path });
  }

  async function removeFile(fileId: number): Promise<void> {
    await projectFilesRepo.remove(fileId);
    await loadProject();
  }

  return { manualPath, manualCaption, addManualPath, addFiles, addFolder, revealFile, removeFile };
}

export type ProjectFiles = ReturnType<typeof createProjectFiles>;

export function useProjectFiles(): ProjectFiles {
  return injectedState("files");
}
