import { ref } from "vue";
import { invokeCommand, projectFilesRepo, projectLinksRepo } from "../../data";
import type { LoadedProject } from "./loadedProject";
import { openDialog } from "./openDialog";
import { injectedPart } from "./projectDetailParts";

// The resources tab's links and files, with the drafts of its two forms,
// which live as long as the screen: a tab switch keeps what was typed.
// Nothing here catches a failure.
export function createProjectResources(loaded: LoadedProject) {
  const { projectId, loadProject } = loaded;

  const linkTitle = ref("");
  const linkUrl = ref("");
  const manualPath = ref("");
  const manualCaption = ref("");

  async function addLink(): Promise<void> {
    if (linkTitle.value === "" || linkUrl.value === "") return;
    await projectLinksRepo.create(projectId, linkTitle.value, linkUrl.value);
    linkTitle.value = "";
    linkUrl.value = "";
    await loadProject();
  }

  async function removeLink(linkId: number): Promise<void> {
    await projectLinksRepo.remove(linkId);
    await loadProject();
  }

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

  return {
    linkTitle,
    linkUrl,
    manualPath,
    manualCaption,
    addLink,
    removeLink,
    addManualPath,
    addFiles,
    addFolder,
    revealFile,
    removeFile,
  };
}

export type ProjectResources = ReturnType<typeof createProjectResources>;

export function useProjectResources(): ProjectResources {
  return injectedPart("resources");
}
