import { ref } from "vue";
import {
  categoriesRepo,
  projectDocsRepo,
  projectFilesRepo,
  projectLinksRepo,
  projectsRepo,
  tasksRepo,
  type Category,
  type Project,
  type ProjectFile,
  type ProjectLink,
  type Task,
} from "../../data";

// What the detail screen has read of one project, shared by its tab panels,
// and the one load that refreshes all of it. Nothing here catches a failure:
// a rejected read ends the load at that step.
export function createLoadedProject(projectId: number) {
  const currentProject = ref<Project | null>(null);
  const categoryList = ref<Category[]>([]);
  const projectTasks = ref<Task[]>([]);
  const projectFiles = ref<ProjectFile[]>([]);
  const projectLinks = ref<ProjectLink[]>([]);

  const docTitle = ref("");
  // A document row may hold NULL, which is shown as an empty text and saved
  // back unchanged unless the user types.
  const docContent = ref<string | null>("");

  // Each read is stored as soon as it answers, so a failure part-way leaves the
  // earlier parts shown. The fresh project row replaces the one the form edits,
  // which discards unsaved edits.
  async function loadProject(): Promise<void> {
    currentProject.value = await projectsRepo.byId(projectId);
    categoryList.value = await categoriesRepo.all();
    projectTasks.value = await tasksRepo.byProject(projectId);
    projectFiles.value = await projectFilesRepo.byProject(projectId);
    projectLinks.value = await projectLinksRepo.byProject(projectId);
    const doc = await projectDocsRepo.byProject(projectId);
    docTitle.value = doc.title;
    docContent.value = doc.content;
  }

  return {
    projectId,
    currentProject,
    categoryList,
    projectTasks,
    projectFiles,
    projectLinks,
    docTitle,
    docContent,
    loadProject,
  };
}

export type LoadedProject = ReturnType<typeof createLoadedProject>;
