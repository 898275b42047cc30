/** Epoch ms of an ISO date-time, or null when absent or unreadable. */
export function parseIsoDate(text: string | null | undefined): number | null {
  if (!text) return null;
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? null : ms;
}
