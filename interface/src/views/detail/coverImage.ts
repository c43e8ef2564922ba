// The cover picker's one filter, "Images", matches these extensions.
export const IMAGE_EXTENSIONS = ["png", "jpg", "jpeg", "webp", "gif", "bmp"] as const;
