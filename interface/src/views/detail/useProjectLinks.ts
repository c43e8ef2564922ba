import { ref } from "vue";
import { projectLinksRepo } from "../../data";
import type { LoadedProject } from "./loadedProject";
import { injectedState } from "./detailScreenState";

// The resources tab's web links, with the draft of their form, which lives as
// long as the screen: a tab switch keeps what was typed. Nothing here catches
// a failure.
export function createProjectLinks(loaded: LoadedProject) {
  const { projectId, loadProject } = loaded;
  const linkTitle = ref("");
  const linkUrl = ref("");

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

  return { linkTitle, linkUrl, addLink, removeLink };
}

export type ProjectLinks = ReturnType<typeof createProjectLinks>;

export function useProjectLinks(): ProjectLinks {
  return injectedState("links");
}
