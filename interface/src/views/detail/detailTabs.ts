export interface DetailTab {
  id: string;
  label: string;
  // Glyph name in the icon font, without the "pi-" prefix.
  icon: string;
}

// The tab bar's entries, in the order it shows them.
export const DETAIL_TABS: readonly DetailTab[] = [
  { id: "details", label: "Details", icon: "sliders-h" },
  { id: "tasks", label: "Tasks / Todo", icon: "check-square" },
  { id: "docs", label: "Docs", icon: "book" },
  { id: "resources", label: "Resources", icon: "images" },
];

export const DEFAULT_TAB = "details";

type QueryValue = string | null | (string | null)[] | undefined;

// Only a single text names a tab; a repeated key or one without a value falls back.
export function tabFromQuery(value: QueryValue): string {
  return typeof value === "string" ? value : DEFAULT_TAB;
}
