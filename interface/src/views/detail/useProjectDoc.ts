import { ref } from "vue";
import { DEFAULT_DOC_TITLE, projectDocsRepo } from "../../data";
import type { LoadedProject } from "./loadedProject";
import { injectedState } from "./detailScreenState";

const SAVED_LABEL_MS = 1400;

// The docs tab's save. The label lives as long as the screen, not the tab,
// so it still says "Saved" on a quick return to the tab. Nothing here
// catches a failure.
export function createProjectDoc(loaded: LoadedProject) {
  const { projectId, docTitle, docContent } = loaded;
  const saveLabel = ref("Save");

  async function saveDoc(): Promise<void> {
    await projectDocsRepo.save(projectId, docTitle.value === "" ? DEFAULT_DOC_TITLE : docTitle.value, docContent.value);
    saveLabel.value = "Saved";
    setTimeout(() => {
      saveLabel.value = "Save";
    }, SAVED_LABEL_MS);
  }

  return { saveLabel, saveDoc };
}

export type ProjectDoc = ReturnType<typeof createProjectDoc>;

export function useProjectDoc(): ProjectDoc {
  return injectedState("doc");
}
