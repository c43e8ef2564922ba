// Put back by every schema run whenever one is missing.
export const DEFAULT_CATEGORIES = [
  "Website / Brand",
  "Hardware / Mods",
  "Apps / Tools",
  "Music / Guitars",
  "Game Dev",
  "Art / Visual Identity",
  "Automation",
  "Media",
] as const;
