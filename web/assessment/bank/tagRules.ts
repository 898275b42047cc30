import { TAG_COLOR_PATTERN, TAG_SLUG_PATTERN, nameSlug } from '../../core/contract/questions';

export { nameSlug };

export const TAG_MESSAGES = {
  nameRequired: 'Vui lòng nhập tên thẻ.',
  nameTooLong: 'Tên thẻ tối đa 100 ký tự.',
  slugForm: 'Slug chỉ gồm chữ thường, số và dấu gạch ngang.',
  slugTooLong: 'Slug tối đa 120 ký tự.',
  colorForm: 'Mã màu dạng #RRGGBB hoặc #RGB.',
} as const;

export interface TagFormValues {
  name: string;
  slug: string;
  color: string;
}

export type TagFormErrors = Partial<Record<keyof TagFormValues, string>>;

/** The dialog's field rules; the slug is checked only while creating. */
export function validateTagForm(values: TagFormValues, creating: boolean): TagFormErrors {
  const errors: TagFormErrors = {};
  const name = values.name.trim();
  if (name === '') errors.name = TAG_MESSAGES.nameRequired;
  else if (name.length > 100) errors.name = TAG_MESSAGES.nameTooLong;
  const slug = values.slug.trim();
  if (creating && slug !== '') {
    if (slug.length > 120) errors.slug = TAG_MESSAGES.slugTooLong;
    else if (!TAG_SLUG_PATTERN.test(slug)) errors.slug = TAG_MESSAGES.slugForm;
  }
  const color = values.color.trim();
  if (color !== '' && !TAG_COLOR_PATTERN.test(color)) errors.color = TAG_MESSAGES.colorForm;
  return errors;
}

/**
 * The slug after the author changes the name: it follows the name while it still equals the
 * previous name's slug (or is empty), and stays as typed once the author made it their own.
 */
export function slugAfterNameChange(previousName: string, nextName: string, slug: string): string {
  const following = slug === '' || slug === nameSlug(previousName);
  return following ? nameSlug(nextName) : slug;
}

/** "#abc" → "#aabbcc"; six-digit colours as they are; anything else null. */
export function expandColor(color: string | null | undefined): string | null {
  const value = color?.trim() ?? '';
  if (!TAG_COLOR_PATTERN.test(value)) return null;
  if (value.length === 7) return value;
  const [r, g, b] = value.slice(1);
  return `#${r}${r}${g}${g}${b}${b}`;
}

/** The chip's colours: tinted background (alpha 1a), border (alpha 66), text and dot. */
export function chipColors(
  color: string | null | undefined,
): { background: string; border: string; text: string } | null {
  const full = expandColor(color);
  if (!full) return null;
  return { background: `${full}1a`, border: `${full}66`, text: full };
}

export const PRESET_COLORS = [
  '#ef4444',
  '#f97316',
  '#eab308',
  '#22c55e',
  '#14b8a6',
  '#0ea5e9',
  '#3b82f6',
  '#8b5cf6',
  '#ec4899',
  '#64748b',
] as const;

const HUES: readonly [string, readonly [string, string, string, string]][] = [
  ['Đỏ', ['#ef4444', '#dc2626', '#b91c1c', '#991b1b']],
  ['Hồng đỏ', ['#f43f5e', '#e11d48', '#be123c', '#9f1239']],
  ['Cam', ['#f97316', '#ea580c', '#c2410c', '#9a3412']],
  ['Hổ phách', ['#f59e0b', '#d97706', '#b45309', '#92400e']],
  ['Vàng', ['#eab308', '#ca8a04', '#a16207', '#854d0e']],
  ['Chanh', ['#84cc16', '#65a30d', '#4d7c0f', '#3f6212']],
  ['Xanh lá', ['#22c55e', '#16a34a', '#15803d', '#166534']],
  ['Ngọc lục bảo', ['#10b981', '#059669', '#047857', '#065f46']],
  ['Xanh ngọc', ['#14b8a6', '#0d9488', '#0f766e', '#115e59']],
  ['Xanh lơ', ['#06b6d4', '#0891b2', '#0e7490', '#155e75']],
  ['Xanh trời', ['#0ea5e9', '#0284c7', '#0369a1', '#075985']],
  ['Xanh dương', ['#3b82f6', '#2563eb', '#1d4ed8', '#1e40af']],
  ['Chàm', ['#6366f1', '#4f46e5', '#4338ca', '#3730a3']],
  ['Tím', ['#8b5cf6', '#7c3aed', '#6d28d9', '#5b21b6']],
  ['Tím hồng', ['#d946ef', '#c026d3', '#a21caf', '#86198f']],
  ['Hồng', ['#ec4899', '#db2777', '#be185d', '#9d174d']],
  ['Xám xanh', ['#64748b', '#475569', '#334155', '#1e293b']],
  ['Xám đá', ['#78716c', '#57534e', '#44403c', '#292524']],
];

/** The extended palette: 72 swatches, shade 1 of every hue first, then shade 2, … */
export const EXTENDED_PALETTE: readonly { name: string; color: string }[] = [0, 1, 2, 3].flatMap(
  (shade) => HUES.map(([hue, shades]) => ({ name: `${hue} ${shade + 1}`, color: shades[shade]! })),
);

export function isPresetColor(color: string): boolean {
  return (PRESET_COLORS as readonly string[]).includes(color.trim().toLowerCase());
}

/** The extended palette starts open for a set colour that no preset matches. */
export function startsExtended(color: string): boolean {
  return color.trim() !== '' && !isPresetColor(color);
}

/** The colour chooser needs a full six-digit colour. */
export function chooserValue(color: string): string {
  return /^#[0-9a-fA-F]{6}$/.test(color.trim()) ? color.trim() : '#64748b';
}
