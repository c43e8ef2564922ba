import { provide } from "vue";
import { useRoute, useRouter } from "vue-router";
import { createLoadedProject, type LoadedProject } from "./loadedProject";
import { projectDetailPartsKey } from "./projectDetailParts";
import { createProjectDetailActions } from "./useProjectDetail";
import { createProjectDoc } from "./useProjectDoc";
import { createProjectResources } from "./useProjectResources";
import { createProjectTasks } from "./useProjectTasks";

// Called once by the screen; its panels reach the same parts through their
// use functions. The screen itself needs only what was loaded.
export function provideProjectDetail(): LoadedProject {
  const route = useRoute();
  const router = useRouter();
  // Read once: the screen does not follow later changes of the route.
  const loaded = createLoadedProject(Number(route.params.id));
  provide(projectDetailPartsKey, {
    loaded,
    details: createProjectDetailActions(loaded, router),
    tasks: createProjectTasks(loaded),
    doc: createProjectDoc(loaded),
    resources: createProjectResources(loaded),
  });
  return loaded;
}
