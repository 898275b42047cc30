// The resumable-upload client is needed only by the media library's upload dialog.
export function loadTus() {
  return import('tus-js-client');
}
