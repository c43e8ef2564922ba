// The default categories as the name-ordered list shows them (character-code
// order), written out rather than derived so the ordering itself is tested.
export const DEFAULT_CATEGORY_NAMES_BY_NAME = [
  "Apps / Tools",
  "Art / Visual Identity",
  "Automation",
  "Game Dev",
  "Hardware / Mods",
  "Media",
  "Music / Guitars",
  "Website / Brand",
];
