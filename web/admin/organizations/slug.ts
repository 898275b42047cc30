import { ORG_SLUG_PATTERN, suggestOrgSlug } from '../../core/contract/organizations';

export { suggestOrgSlug };

/** The slug field while an organization is being created: its text and whether it follows the name. */
export interface SlugState {
  name: string;
  slug: string;
  following: boolean;
}

export const INITIAL_SLUG_STATE: SlugState = { name: '', slug: '', following: true };

export type SlugEvent = { type: 'name'; value: string } | { type: 'slug'; value: string };

/**
 * While the slug holds the name's suggestion, renaming rewrites it. Typing a slug of one's own
 * stops that; typing exactly the current suggestion hands the field back to the name.
 */
export function slugReducer(state: SlugState, event: SlugEvent): SlugState {
  if (event.type === 'name') {
    return state.following
      ? { name: event.value, slug: suggestOrgSlug(event.value), following: true }
      : { ...state, name: event.value };
  }
  return { ...state, slug: event.value, following: event.value === suggestOrgSlug(state.name) };
}

export const isValidOrgSlug = (slug: string) => ORG_SLUG_PATTERN.test(slug.trim());
