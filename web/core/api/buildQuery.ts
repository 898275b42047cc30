export type QueryValue =
  string | number | boolean | null | undefined | readonly (string | number | boolean)[];

/** "" or "?" with the URL-encoded pairs; empty values (null, undefined, "", []) are left out. */
export function buildQuery(params: Record<string, QueryValue>): string {
  const pairs: string[] = [];
  for (const [key, value] of Object.entries(params)) {
    if (value === null || value === undefined || value === '') continue;
    let text: string;
    if (Array.isArray(value)) {
      if (value.length === 0) continue;
      text = value.join(',');
    } else {
      text = String(value);
    }
    pairs.push(`${encodeURIComponent(key)}=${encodeURIComponent(text)}`);
  }
  return pairs.length ? `?${pairs.join('&')}` : '';
}
