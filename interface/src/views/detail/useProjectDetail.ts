import { inject, provide, ref, type InjectionKey } from "vue";
import { useRoute, useRouter } from "vue-router";
import {
  DEFAULT_DOC_TITLE,
  askQuestion,
  categoriesRepo,
  invokeCommand,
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
import type { TaskDraft } from "../../components/taskDraft";
import { IMAGE_EXTENSIONS } from "./coverImage";
import { DEFAULT_TAB } from "./detailTabs";
import { openDialog } from "./openDialog";

const SAVED_LABEL_MS = 1400;

type QueryValue = string | null | (string | null)[] | undefined;

// Only a single text names a tab; a repeated key or one without a value falls back.
function tabFromQuery(value: QueryValue): string {
  return typeof value === "string" ? value : DEFAULT_TAB;
}

function questionForDeletion(name: string): string {
  return `Delete ${name === "" ? "this project" : name}?`;
}

// The state and operations of one project's detail screen, shared by its tab
// panels. Nothing here catches a failure: a rejected call ends its handler at
// that step and leaves whatever was done before it.
export function createProjectDetail() {
  const route = useRoute();
  const router = useRouter();

  // Read once: the screen does not follow later changes of the route.
  const projectId = Number(route.params.id);
  const activeTab = ref(tabFromQuery(route.query.tab));

  const currentProject = ref<Project | null>(null);
  const categoryList = ref<Category[]>([]);
  const projectTasks = ref<Task[]>([]);
  const projectFiles = ref<ProjectFile[]>([]);
  const projectLinks = ref<ProjectLink[]>([]);

  const docTitle = ref("");
  // A document row may hold NULL, which is shown as an empty text and saved
  // back unchanged unless the user types.
  const docContent = ref<string | null>("");
  const saveLabel = ref("Save");

  const linkTitle = ref("");
  const linkUrl = ref("");
  const manualPath = ref("");
  const manualCaption = ref("");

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

  async function addTask(draft: TaskDraft): Promise<void> {
    await tasksRepo.create({ project_id: projectId, title: draft.title, status: draft.status });
    await loadProject();
  }

  async function setTaskStatus(taskId: number | string, status: string): Promise<void> {
    const task = projectTasks.value.find((row) => row.id === Number(taskId));
    if (task === undefined) return;
    await tasksRepo.update(task.id, { ...task, status });
    await loadProject();
  }

  async function saveDoc(): Promise<void> {
    await projectDocsRepo.save(projectId, docTitle.value === "" ? DEFAULT_DOC_TITLE : docTitle.value, docContent.value);
    saveLabel.value = "Saved";
    setTimeout(() => {
      saveLabel.value = "Save";
    }, SAVED_LABEL_MS);
  }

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
    projectId,
    activeTab,
    currentProject,
    categoryList,
    projectTasks,
    projectFiles,
    projectLinks,
    docTitle,
    docContent,
    saveLabel,
    linkTitle,
    linkUrl,
    manualPath,
    manualCaption,
    loadProject,
    saveProject,
    chooseCover,
    removeCover,
    deleteProject,
    addTask,
    setTaskStatus,
    saveDoc,
    addLink,
    removeLink,
    addManualPath,
    addFiles,
    addFolder,
    revealFile,
    removeFile,
  };
}

export type ProjectDetail = ReturnType<typeof createProjectDetail>;

const projectDetailKey: InjectionKey<ProjectDetail> = Symbol("projectDetail");

// Called once by the screen; its panels reach the same instance through useProjectDetail.
export function provideProjectDetail(): ProjectDetail {
  const detail = createProjectDetail();
  provide(projectDetailKey, detail);
  return detail;
}

export function useProjectDetail(): ProjectDetail {
  const detail = inject(projectDetailKey);
  if (detail === undefined) throw new Error("useProjectDetail outside the project detail screen");
  return detail;
}
