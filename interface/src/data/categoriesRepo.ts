import { getDatabase } from "./database";
import { DEFAULT_CATEGORIES } from "./defaultCategories";
import type { Category } from "./records";

const INSERT_CATEGORY = "INSERT OR IGNORE INTO categories (name) VALUES (?)";

export const categoriesRepo = {
  async all(): Promise<Category[]> {
    const db = await getDatabase();
    return db.select<Category>("SELECT * FROM categories ORDER BY name ASC");
  },

  // A name that exists already, as exact text, is left alone without a word.
  async create(name: string): Promise<void> {
    const db = await getDatabase();
    await db.execute(INSERT_CATEGORY, [name.trim()]);
  },

  async remove(id: number): Promise<void> {
    const db = await getDatabase();
    await db.execute("DELETE FROM categories WHERE id = ?", [id]);
  },

  // A present default keeps its row and id; a deleted one comes back with a new id.
  async ensureDefaults(): Promise<void> {
    const db = await getDatabase();
    for (const name of DEFAULT_CATEGORIES) {
      await db.execute(INSERT_CATEGORY, [name]);
    }
  },
};
