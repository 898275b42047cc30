import { describe, expect, it } from 'vitest';
import { INITIAL_SLUG_STATE, isValidOrgSlug, slugReducer, type SlugEvent } from './slug';

const run = (events: SlugEvent[]) => events.reduce(slugReducer, INITIAL_SLUG_STATE);
const name = (value: string): SlugEvent => ({ type: 'name', value });
const slug = (value: string): SlugEvent => ({ type: 'slug', value });

describe('slug suggestion while creating an organization', () => {
  it.each([
    { why: 'follows the name', events: [name('Trung tâm Đào tạo')], slug: 'trung-tam-dao-tao' },
    {
      why: 'drops marks, symbols and edge hyphens',
      events: [name('  Công ty TNHH — Vi mạch Việt!  ')],
      slug: 'cong-ty-tnhh-vi-mach-viet',
    },
    {
      why: 'stops after a slug of ones own',
      events: [name('Trung tâm'), slug('tt-rieng'), name('Trung tâm Đào tạo')],
      slug: 'tt-rieng',
    },
    {
      why: 'resumes once the slug equals the suggestion again',
      events: [name('Sao Mai'), slug('sm'), slug('sao-mai'), name('Sao Mai Hà Nội')],
      slug: 'sao-mai-ha-noi',
    },
    {
      why: 'keeps following after clearing both fields',
      events: [name('A'), slug(''), name('')],
      slug: '',
    },
    {
      why: 'an emptied slug stops following a non-empty name',
      events: [name('Lumora'), slug(''), name('Lumora Hà Nội')],
      slug: '',
    },
  ])('$why', ({ events, slug: expected }) => {
    expect(run(events).slug).toBe(expected);
  });

  it.each([
    ['', true],
    ['trung-tam-2', true],
    ['hai--gach', false],
    ['Chu-hoa', false],
    ['-dau', false],
    ['cuoi-', false],
    ['co dau cach', false],
  ])('slug %j valid: %s', (value, valid) => {
    expect(isValidOrgSlug(value)).toBe(valid);
  });
});
