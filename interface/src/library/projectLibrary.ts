// What the library knows of a project, apart from any screen: the group of
// projects without a category, the cover picture's address, initials and
// status classes, and how projects are searched and grouped. Screens and
// components alike build on it.
import { toAssetUrl, type Project } from "../data";
import { isArchivedStatus, type ProjectStatus } from "../words";

export const STATUS_FILTERS = ["Active", "Archived", "All"] as const;
export type StatusFilter = (typeof STATUS_FILTERS)[number];

export const UNCATEGORISED = "Uncategorised";

export interface CategoryGroup<T = Project> {
  category: string;
  projects: T[];
}

// The library only needs these fields to search, filter and group; keeping the
// helpers to them lets them run on any row-shaped record.
type LibraryRow = Pick<Project, "name" | "category" | "status">;

// A character is a code point: a piece that begins with an emoji or another
// character past U+FFFF gives it whole, never half of its surrogate pair.
function firstCharacter(piece: string): string {
  const code = piece.codePointAt(0);
  return code === undefined ? "" : String.fromCodePoint(code);
}

// A leading blank leaves the first piece empty, so such a name yields only one letter.
export function initials(name: string | null): string {
  return (name ?? "").split(/\s+/).slice(0, 2).map(firstCharacter).join("").toUpperCase();
}

// Web addresses are shown as they are; everything else is a local path that the
// web view can reach only through the asset protocol, which the host answers
// for the Pictures folder and for files picked this run.
export function imageUrl(path: string): string {
  return path.startsWith("http") ? path : toAssetUrl(path);
}

// Keyed by the status words themselves, so that a word the list lacks cannot be given a class.
const STATUS_CLASSES = new Map<string, readonly string[]>([
  ["Finished", ["is-done"]],
  ["Paused", ["is-paused"]],
  ["Idea", ["is-planning"]],
  ["Archived", ["is-archived"]],
  ["Abandoned", ["is-archived"]],
] satisfies [ProjectStatus, readonly string[]][]);

export function statusClass(status: string | null | undefined): string[] {
  return [...(STATUS_CLASSES.get(status ?? "") ?? [])];
}

function passesSearch(project: LibraryRow, needle: string): boolean {
  return (project.name ?? "").toLowerCase().includes(needle) || (project.category ?? "").toLowerCase().includes(needle);
}

function passesFilter(project: LibraryRow, filter: StatusFilter): boolean {
  if (filter === "All") return true;
  return isArchivedStatus(project.status) === (filter === "Archived");
}

export function filterProjects<T extends LibraryRow>(
  projects: readonly T[],
  searchText: string,
  filter: StatusFilter,
): T[] {
  const needle = searchText.toLowerCase();
  return projects.filter((project) => passesSearch(project, needle) && passesFilter(project, filter));
}

// Groups are ordered as the web view's locale orders their names, with
// "Uncategorised" taking its alphabetical place rather than being pinned.
export function groupByCategory<T extends LibraryRow>(projects: readonly T[]): CategoryGroup<T>[] {
  const groups = new Map<string, T[]>();
  for (const project of projects) {
    const name = project.category ? project.category : UNCATEGORISED;
    const members = groups.get(name);
    if (members) members.push(project);
    else groups.set(name, [project]);
  }
  return [...groups]
    .map(([category, members]) => ({ category, projects: members }))
    .sort((a, b) => a.category.localeCompare(b.category));
}
