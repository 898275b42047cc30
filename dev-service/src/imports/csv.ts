// Reading the CSV files staff upload. Spreadsheet programs write them in many dialects: a byte-order
// mark or none, CRLF or LF line ends, cells quoted only when they must be. The reader takes the
// delimiter the uploader chose and never guesses one.

export type Delimiter = ',' | ';' | '\t';

export const DELIMITERS: readonly Delimiter[] = [',', ';', '\t'];

/** A parsed file: rows of cells, with the line each row starts on (1-based, for error reports). */
export interface CsvRecord {
  line: number;
  cells: string[];
}

export class CsvSyntaxError extends Error {
  constructor(
    message: string,
    readonly line: number,
  ) {
    super(message);
  }
}

/** UTF-8 text of an upload; a leading byte-order mark is dropped. */
export function decodeCsv(bytes: Uint8Array): string {
  // `fatal` so a file saved in a legacy code page is refused rather than read as mojibake.
  const text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: false }).decode(bytes);
  return text.startsWith('\uFEFF') ? text.slice(1) : text;
}

/**
 * Splits CSV text into records. A quoted cell may hold the delimiter, line breaks and doubled
 * quotes; a quote inside an unquoted cell is taken literally. Blank lines are skipped, and so is
 * the empty line after a final line break.
 */
export function parseCsv(text: string, delimiter: Delimiter): CsvRecord[] {
  const body = text.startsWith('\uFEFF') ? text.slice(1) : text;
  const records: CsvRecord[] = [];
  let cells: string[] = [];
  let cell = '';
  let line = 1;
  let recordLine = 1;
  let quoted = false;
  // Whether the current cell began with a quote, and whether anything was read for this record.
  let cellWasQuoted = false;
  let started = false;

  const endCell = () => {
    cells.push(cell);
    cell = '';
    cellWasQuoted = false;
  };
  const endRecord = () => {
    endCell();
    const blank = cells.length === 1 && cells[0] === '' && !started;
    if (!blank) records.push({ line: recordLine, cells });
    cells = [];
    started = false;
  };

  for (let i = 0; i < body.length; i++) {
    const ch = body[i]!;
    if (quoted) {
      if (ch === '"') {
        if (body[i + 1] === '"') {
          cell += '"';
          i++;
        } else {
          quoted = false;
        }
      } else {
        if (ch === '\n') line++;
        cell += ch;
      }
      continue;
    }
    if (ch === '"' && cell === '' && !cellWasQuoted) {
      quoted = true;
      cellWasQuoted = true;
      started = true;
    } else if (ch === delimiter) {
      started = true;
      endCell();
    } else if (ch === '\r' || ch === '\n') {
      if (ch === '\r' && body[i + 1] === '\n') i++;
      endRecord();
      line++;
      recordLine = line;
    } else {
      // Text after a closing quote ("ab"c) is kept as written rather than refused.
      started = true;
      cell += ch;
    }
  }
  if (quoted) throw new CsvSyntaxError('A quoted cell is not closed', recordLine);
  if (started || cell !== '' || cells.length > 0) endRecord();
  return records;
}
