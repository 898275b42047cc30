import { accountEntry, activePrefix, type NavEntry } from './navigation';

/** Path segments with a fixed meaning; anything else is an id. */
export const breadcrumbWords: Readonly<Record<string, string>> = {
  new: 'Tạo mới',
  preview: 'Xem trước',
  content: 'Nội dung',
  results: 'Kết quả',
  result: 'Kết quả',
  take: 'Làm bài',
  attempts: 'Lượt thi',
  lectures: 'Bài giảng',
  learn: 'Học',
};

const DETAIL = 'Chi tiết';

export interface Crumb {
  label: string;
  to: string;
}

function isWord(segment: string | undefined): boolean {
  return segment !== undefined && Object.hasOwn(breadcrumbWords, segment);
}

/**
 * The trail after the product name: the navigation entry that owns the path, then one crumb
 * per deeper segment. `labelFor` gives the label a screen registered for an id segment.
 */
export function buildBreadcrumbs(
  path: string,
  navigation: readonly NavEntry[],
  labelFor: (segment: string) => string | undefined = () => undefined,
): Crumb[] {
  let owner: { entry: NavEntry; prefix: string } | null = null;
  for (const entry of [...navigation, accountEntry]) {
    const prefix = activePrefix(entry, path);
    if (prefix !== null && (owner === null || entry.to.length > owner.entry.to.length)) {
      owner = { entry, prefix };
    }
  }
  if (!owner) return [];
  const crumbs: Crumb[] = [{ label: owner.entry.title, to: owner.entry.to }];
  if (path === owner.prefix || owner.entry.to === '/') return crumbs;

  const rest = path.slice(owner.prefix.length).split('/').filter(Boolean);
  let link = owner.prefix;
  rest.forEach((segment, index) => {
    link = `${link}/${segment}`;
    if (isWord(segment)) {
      // "attempts/77": the id that follows names the crumb, the word itself adds none.
      const next = rest[index + 1];
      if (next !== undefined && !isWord(next)) return;
      crumbs.push({ label: breadcrumbWords[segment] ?? segment, to: link });
      return;
    }
    crumbs.push({ label: labelFor(decodeSegment(segment)) ?? DETAIL, to: link });
  });
  return crumbs;
}

function decodeSegment(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}
