/** Images are shrunk to this width before upload. */
export const MAX_IMAGE_WIDTH = 1920;
/** Images up to this size keep their file when their width is fine. */
export const IMAGE_SIZE_TARGET = 2 * 1024 * 1024;
export const JPEG_QUALITY = 0.8;
const SHRINKABLE = new Set(['image/jpeg', 'image/png', 'image/webp']);

/** The size an image is drawn at before upload: at most 1920 pixels wide, height scaled and rounded. */
export function targetSize(width: number, height: number): { width: number; height: number } {
  if (width <= MAX_IMAGE_WIDTH) return { width, height };
  return { width: MAX_IMAGE_WIDTH, height: Math.round((height * MAX_IMAGE_WIDTH) / width) };
}

/** "photo.final.png" becomes "photo.final.jpg"; a name without an extension gains one. */
export function jpegName(name: string): string {
  const dot = name.lastIndexOf('.');
  return `${dot > 0 ? name.slice(0, dot) : name}.jpg`;
}

/** Decoding and encoding, handed in so the rule can be tested without a browser's codecs. */
export interface ImageCodec {
  dimensions(file: File): Promise<{ width: number; height: number }>;
  /** Draws the image at the given size and encodes it as JPEG. */
  encodeJpeg(file: File, width: number, height: number, quality: number): Promise<Blob>;
}

/**
 * The file to upload for a chosen file. JPEG, PNG and WebP images wider than 1920 pixels or larger
 * than 2 MB are drawn at the target size and encoded as JPEG at quality 0.8; the result is used
 * only when it is smaller than the chosen file. Everything else, and any failure, uploads the chosen
 * file unchanged.
 */
export async function shrinkImage(file: File, codec: ImageCodec): Promise<File> {
  if (!SHRINKABLE.has(file.type)) return file;
  try {
    const { width, height } = await codec.dimensions(file);
    const size = targetSize(width, height);
    if (size.width === width && file.size <= IMAGE_SIZE_TARGET) return file;
    const encoded = await codec.encodeJpeg(file, size.width, size.height, JPEG_QUALITY);
    if (encoded.size >= file.size) return file;
    return new File([encoded], jpegName(file.name), { type: 'image/jpeg', lastModified: file.lastModified });
  } catch {
    return file;
  }
}

/** The browser's own codecs: `createImageBitmap` and a canvas. */
export const browserCodec: ImageCodec = {
  dimensions: async (file) => {
    const bitmap = await createImageBitmap(file);
    const size = { width: bitmap.width, height: bitmap.height };
    bitmap.close();
    return size;
  },
  encodeJpeg: async (file, width, height, quality) => {
    const bitmap = await createImageBitmap(file);
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('no 2d context');
    context.drawImage(bitmap, 0, 0, width, height);
    bitmap.close();
    return new Promise<Blob>((resolve, reject) =>
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('encoding failed'))), 'image/jpeg', quality),
    );
  },
};
