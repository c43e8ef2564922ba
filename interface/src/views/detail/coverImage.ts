import { toAssetUrl } from "../../data";

// The cover picker's one filter, "Images", matches these extensions.
export const IMAGE_EXTENSIONS = ["png", "jpg", "jpeg", "webp", "gif", "bmp"] as const;

// A web address is shown as it is; a local path only through an asset URL,
// which the host answers for the Pictures folder and for files picked this run.
export function imageUrl(path: string): string {
  return path.startsWith("http") ? path : toAssetUrl(path);
}
