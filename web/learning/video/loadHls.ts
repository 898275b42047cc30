// The HLS player is heavy and only the lecture page needs it: always fetched on demand.
export function loadHls() {
  return import('hls.js').then((module) => module.default);
}
