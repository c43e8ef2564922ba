// The categories that the page's start puts back into a database lacking
// them, by name as the interface lists them (character-code order).
export const kDefaultCategoryNames = [
  "Apps / Tools",
  "Art / Visual Identity",
  "Automation",
  "Game Dev",
  "Hardware / Mods",
  "Media",
  "Music / Guitars",
  "Website / Brand",
];
