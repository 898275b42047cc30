// CSV text for spreadsheets. A cell a spreadsheet would read as a formula is prefixed with an
// apostrophe, so a course named "=HYPERLINK(…)" stays text on every machine that opens the file.

const FORMULA_START = /^[=+\-@\t\r]/;

export function neutralizeCell(value: string): string {
  return FORMULA_START.test(value) ? `'${value}` : value;
}

function quoted(value: string): string {
  return /[",\r\n]/.test(value) ? `"${value.replace(/"/g, '""')}"` : value;
}

export type CsvCell = string | number | null | undefined;

function cellText(value: CsvCell): string {
  if (value === null || value === undefined) return '';
  // Numbers are written by the service itself; only text can carry someone's formula.
  if (typeof value === 'number') return String(value);
  return quoted(neutralizeCell(value));
}

/** Header row and rows, CRLF line ends as spreadsheets expect. */
export function toCsv(columns: string[], rows: Record<string, CsvCell>[]): string {
  const lines = [columns.map((c) => cellText(c)).join(',')];
  for (const row of rows) lines.push(columns.map((c) => cellText(row[c])).join(','));
  return `${lines.join('\r\n')}\r\n`;
}
