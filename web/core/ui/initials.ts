/**
 * Letters shown in place of a missing picture: the first letter of the first and of the last
 * word ("Nguyễn Văn An" → "NA"), only the one letter for a single word, "?" for a blank name.
 */
export function initials(name: string | null | undefined): string {
  const words = (name ?? '').trim().split(/\s+/u).filter(Boolean);
  const firstLetter = (word: string | undefined) => (word ? (Array.from(word)[0] ?? '') : '');
  const first = words.length >= 2 ? firstLetter(words[0]) : '';
  const last = firstLetter(words[words.length - 1]);
  return (first + last).toLocaleUpperCase('vi') || '?';
}
