import { tasksRepo } from "../../data";
import type { TaskDraft } from "../../components/taskDraft";
import type { LoadedProject } from "./loadedProject";
import { injectedState } from "./detailScreenState";

// The tasks tab's operations. Nothing here catches a failure.
export function createProjectTasks(loaded: LoadedProject) {
  const { projectId, projectTasks, loadProject } = loaded;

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

  return { addTask, setTaskStatus };
}

export type ProjectTasks = ReturnType<typeof createProjectTasks>;

export function useProjectTasks(): ProjectTasks {
  return injectedState("tasks");
}
