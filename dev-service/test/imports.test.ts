import { describe, expect, it } from 'vitest';
import { CsvSyntaxError, decodeCsv, parseCsv, type Delimiter } from '../src/imports/csv.js';

const cellsOf = (text: string, delimiter: Delimiter = ',') =>
  parseCsv(text, delimiter).map((r) => r.cells);

describe('CSV reader', () => {
  it.each([
    {
      name: 'comma, LF',
      text: 'a,b\n1,2',
      delimiter: ',',
      rows: [
        ['a', 'b'],
        ['1', '2'],
      ],
    },
    {
      name: 'CRLF and final break',
      text: 'a,b\r\n1,2\r\n',
      delimiter: ',',
      rows: [
        ['a', 'b'],
        ['1', '2'],
      ],
    },
    {
      name: 'semicolon keeps commas',
      text: 'a;b\n1,5;2',
      delimiter: ';',
      rows: [
        ['a', 'b'],
        ['1,5', '2'],
      ],
    },
    {
      name: 'tab',
      text: 'a\tb\n1\t2',
      delimiter: '\t',
      rows: [
        ['a', 'b'],
        ['1', '2'],
      ],
    },
    {
      name: 'wrong delimiter gives one cell',
      text: 'a;b\n1;2',
      delimiter: ',',
      rows: [['a;b'], ['1;2']],
    },
    {
      name: 'quoted delimiter, doubled quote, newline',
      text: 'a,b\n"Hà Nội, VN","nói ""chào""\r\nnhé"\n',
      delimiter: ',',
      rows: [
        ['a', 'b'],
        ['Hà Nội, VN', 'nói "chào"\r\nnhé'],
      ],
    },
    {
      name: 'empty cells kept',
      text: 'a,,c\n,,\n',
      delimiter: ',',
      rows: [
        ['a', '', 'c'],
        ['', '', ''],
      ],
    },
    { name: 'blank lines skipped', text: 'a\n\n\r\nb\n', delimiter: ',', rows: [['a'], ['b']] },
    { name: 'quoted empty cell is a row', text: '""\n', delimiter: ',', rows: [['']] },
    {
      name: 'quote inside a bare cell is literal',
      text: 'a"b,c',
      delimiter: ',',
      rows: [['a"b', 'c']],
    },
    {
      name: 'byte-order mark dropped',
      text: '\uFEFFemail,x',
      delimiter: ',',
      rows: [['email', 'x']],
    },
    { name: 'empty file', text: '', delimiter: ',', rows: [] },
  ] as const)('$name', ({ text, delimiter, rows }) => {
    expect(cellsOf(text, delimiter)).toEqual(rows);
  });

  it('numbers each record by the line it starts on, past breaks inside quotes', () => {
    const records = parseCsv('h\n"x\ny"\n\nz\n', ',');
    expect(records.map((r) => [r.line, r.cells[0]])).toEqual([
      [1, 'h'],
      [2, 'x\ny'],
      [5, 'z'],
    ]);
  });

  it('refuses a quote that never closes, naming its line', () => {
    expect(() => parseCsv('a\n"b,c\nd', ',')).toThrow(CsvSyntaxError);
    try {
      parseCsv('a\n"b,c\nd', ',');
    } catch (error) {
      expect((error as CsvSyntaxError).line).toBe(2);
    }
  });

  it('decodes UTF-8 with or without a byte-order mark and refuses other encodings', () => {
    const plain = Buffer.from('họ_tên\nNguyễn', 'utf8');
    const withBom = Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), plain]);
    expect(decodeCsv(withBom)).toBe('họ_tên\nNguyễn');
    expect(decodeCsv(plain)).toBe('họ_tên\nNguyễn');
    // "Nguy\xea n" in a Windows code page is not valid UTF-8.
    expect(() => decodeCsv(Buffer.from([0x4e, 0x67, 0x75, 0x79, 0xea, 0x6e]))).toThrow();
  });
});
