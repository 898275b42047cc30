// A notification's `actionUrl` comes from whoever sent it. Only a plain path of this app is
// followed: no scheme, no other host ("//host"), no backslash that a browser might read as a
// slash, no dot segments. Each segment is re-encoded so an id cannot smuggle in another path.
import { servicePath } from '../core/paths';

export function safeActionPath(url: string | null | undefined): string | null {
  if (!url || !url.startsWith('/') || url.startsWith('//')) return null;
  // eslint-disable-next-line no-control-regex
  if (/[\\\s\u0000-\u001f\u007f]/.test(url)) return null;
  const cut = url.search(/[?#]/);
  const path = cut < 0 ? url : url.slice(0, cut);
  const rest = cut < 0 ? '' : url.slice(cut);
  const segments = path.slice(1).split('/');
  const params: Record<string, string> = {};
  const template: string[] = [];
  try {
    segments.forEach((segment, index) => {
      if (segment === '' && index === segments.length - 1) {
        template.push('');
        return;
      }
      params[`s${index}`] = decodeURIComponent(segment);
      template.push(`{s${index}}`);
    });
    return `${servicePath(`/${template.join('/')}`, params)}${rest}`;
  } catch {
    return null;
  }
}
