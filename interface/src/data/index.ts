// The data store's public surface; screens import from here.
export type { InvokeArgs, InvokeOptions, PageBridge } from "./bridgeTypes";
export { askQuestion, invokeCommand, toAssetUrl } from "./bridge";
export { onFailedCall, type FailedCall } from "./failedCalls";
export { DATABASE_URL, SqlDatabase, getDatabase, type ExecuteResult, type SqlValues } from "./database";
export type * from "./records";
export { DEFAULT_CATEGORIES, ensureSchema } from "./schema";
export { DEFAULT_PRIORITY, DEFAULT_PROJECT_STATUS, DEFAULT_TASK_STATUS } from "./fieldDefaults";
export { projectsRepo } from "./projectsRepo";
export { tasksRepo } from "./tasksRepo";
export { DEFAULT_DOC_TITLE, projectDocsRepo } from "./projectDocsRepo";
export { projectFilesRepo } from "./projectFilesRepo";
export { projectLinksRepo } from "./projectLinksRepo";
export { categoriesRepo } from "./categoriesRepo";
