// Builds service paths from a template such as "/courses/{courseId}/lectures/{lectureId}".
// Every interpolated value is percent-encoded as one segment, so an id carrying "/", "../",
// "?" or "#" stays inside its segment and can never point the call at another endpoint.

export type PathParams = Record<string, string | number>;

const PLACEHOLDER = /\{([A-Za-z_][A-Za-z0-9_]*)\}/g;

export function servicePath(template: string, params: PathParams = {}): string {
  if (!template.startsWith('/')) {
    throw new Error(`service path must start with "/": ${template}`);
  }
  const used = new Set<string>();
  const path = template.replace(PLACEHOLDER, (_match, name: string) => {
    if (!Object.hasOwn(params, name)) throw new Error(`missing path parameter "${name}"`);
    const raw = String(params[name]);
    // "." and ".." survive encodeURIComponent and would be collapsed by URL resolution.
    if (raw === '' || raw === '.' || raw === '..') {
      throw new Error(`invalid path parameter "${name}"`);
    }
    used.add(name);
    return encodeURIComponent(raw);
  });
  for (const name of Object.keys(params)) {
    if (!used.has(name)) throw new Error(`unused path parameter "${name}"`);
  }
  return path;
}
