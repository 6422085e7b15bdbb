/** Answer of `POST /storage/upload`. `url` is a media path (resolved against the CDN host by the client). */
export interface UploadResponse {
  url: string;
  originalName: string;
  size: number;
  mimeType: string;
}
