import { provide } from "vue";
import { useRoute, useRouter } from "vue-router";
import { detailScreenStateKey } from "./detailScreenState";
import { createLoadedProject, type LoadedProject } from "./loadedProject";
import { createProjectDetailActions } from "./useProjectDetail";
import { createProjectDoc } from "./useProjectDoc";
import { createProjectFiles } from "./useProjectFiles";
import { createProjectLinks } from "./useProjectLinks";
import { createProjectTasks } from "./useProjectTasks";

// Called once by the screen; its panels reach the same state through their
// use functions. The screen itself needs only what was loaded.
export function provideProjectDetail(): LoadedProject {
  const route = useRoute();
  const router = useRouter();
  // Read once: the screen does not follow later changes of the route.
  const loaded = createLoadedProject(Number(route.params.id));
  provide(detailScreenStateKey, {
    loaded,
    details: createProjectDetailActions(loaded, router),
    tasks: createProjectTasks(loaded),
    doc: createProjectDoc(loaded),
    links: createProjectLinks(loaded),
    files: createProjectFiles(loaded),
  });
  return loaded;
}
