// Preview caches sit under `media` (so a library change refreshes them) and under the lecture
// item key the lecture screens use (so an item change there refreshes the preview's list).

export const previewKeys = {
  items: (lectureId: string) => ['lecture-items', lectureId] as const,
  entry: (mediaId: string) => ['media', 'preview', 'entry', mediaId] as const,
  playback: (mediaId: string, player: string) =>
    ['media', 'preview', 'playback', mediaId, player] as const,
  fileUrl: (mediaId: string) => ['media', 'preview', 'file-url', mediaId] as const,
  quiz: (quizId: string) => ['tests', 'preview', quizId] as const,
};
