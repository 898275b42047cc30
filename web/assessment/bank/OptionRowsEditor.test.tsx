import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { type QuestionType } from '../model';
import { rebuildOptionsForType, validateAnswerSet, type OptionRow } from '../model/editor';
import { OptionRowsEditor } from './OptionRowsEditor';

/** The editor with its rows held like a form holds them, and the answer-set check on demand. */
function Harness({ type, initial }: { type: QuestionType; initial: OptionRow[] }) {
  const [rows, setRows] = useState(initial);
  const [message, setMessage] = useState<string | null>(null);
  return (
    <>
      <OptionRowsEditor
        type={type}
        rows={rows}
        answerSetMessage={message}
        onRowsChange={(next) => {
          setRows(next);
          setMessage(null);
        }}
      />
      <button type="button" onClick={() => setMessage(validateAnswerSet(type, rows))}>
        check
      </button>
      <output data-testid="rows">{JSON.stringify(rows)}</output>
    </>
  );
}

const rowsOf = () => JSON.parse(screen.getByTestId('rows').textContent ?? '[]') as OptionRow[];
const removeButtons = () => screen.queryAllByRole('button', { name: /^Xoá đáp án/ });
const contents = () => screen.getAllByRole('textbox', { name: /^Nội dung đáp án/ });

describe('OptionRowsEditor limits by type', () => {
  it.each([
    { type: 'single_choice', min: 2, add: 'Thêm đáp án' },
    { type: 'multi_choice', min: 2, add: 'Thêm đáp án' },
    { type: 'ordering', min: 2, add: 'Thêm mục' },
    { type: 'fill_in', min: 1, add: 'Thêm cách viết' },
  ] as const)('$type: removes down to $min rows and adds up to 6', async ({ type, min, add }) => {
    const user = userEvent.setup();
    render(<Harness type={type} initial={rebuildOptionsForType(type, [])} />);
    while (removeButtons().length > 0) await user.click(removeButtons()[0]!);
    expect(contents()).toHaveLength(min);
    for (let i = min; i < 6; i += 1) await user.click(screen.getByRole('button', { name: add }));
    expect(contents()).toHaveLength(6);
    expect(screen.queryByRole('button', { name: add })).toBeNull();
    // Keys keep being unique after removals in the middle.
    await user.click(screen.getByRole('button', { name: 'Xoá đáp án 2' }));
    await user.click(screen.getByRole('button', { name: add }));
    const keys = rowsOf().map((row) => row.key);
    expect(new Set(keys).size).toBe(6);
    const correct = rowsOf().map((row) => row.correct);
    expect(correct.every((c) => c === (type === 'ordering' || type === 'fill_in'))).toBe(true);
  });

  it('true/false: two fixed rows, no add or remove, contents read only', () => {
    render(<Harness type="true_false" initial={rebuildOptionsForType('true_false', [])} />);
    expect(contents().map((input) => (input as HTMLInputElement).value)).toEqual(['Đúng', 'Sai']);
    expect(contents().every((input) => input.hasAttribute('readonly'))).toBe(true);
    expect(removeButtons()).toHaveLength(0);
    expect(screen.queryByRole('button', { name: /^Thêm/ })).toBeNull();
  });

  it('essay: no rows, only the explanation', () => {
    render(<Harness type="essay" initial={[]} />);
    expect(screen.queryAllByRole('textbox')).toHaveLength(0);
    expect(
      screen.getByText(
        'Câu tự luận không có đáp án sẵn — giáo viên chấm tay sau khi học viên nộp bài.',
      ),
    ).toBeInTheDocument();
  });
});

describe('OptionRowsEditor answer sets', () => {
  it.each([
    {
      type: 'single_choice',
      fill: ['Một', 'Hai'],
      mark: [],
      message: 'Chọn đúng một đáp án đúng trong danh sách.',
    },
    { type: 'single_choice', fill: ['Một', 'Hai'], mark: [1, 2], correct: [false, true] },
    {
      type: 'multi_choice',
      fill: ['Một', 'Hai'],
      mark: [],
      message: 'Chọn ít nhất một đáp án đúng trong danh sách.',
    },
    { type: 'multi_choice', fill: ['Một', 'Hai'], mark: [1, 2], correct: [true, true] },
    {
      type: 'multi_choice',
      fill: ['Một', 'Hai'],
      mark: [1, 1],
      message: 'Chọn ít nhất một đáp án đúng trong danh sách.',
    },
    { type: 'multi_choice', fill: ['Một'], mark: [1], message: 'Cần ít nhất 2 đáp án.' },
    { type: 'true_false', fill: [], mark: [2], correct: [false, true] },
    { type: 'ordering', fill: ['Một'], mark: [], message: 'Cần ít nhất 2 mục để sắp xếp.' },
    { type: 'ordering', fill: ['Một', 'Hai'], mark: [], correct: [true, true] },
    { type: 'fill_in', fill: [], mark: [], message: 'Cần ít nhất một cách viết đúng.' },
    { type: 'fill_in', fill: ['x'], mark: [], correct: [true] },
  ] as const)('$type filled $fill, marks $mark', async ({ type, fill, mark, ...expected }) => {
    const user = userEvent.setup();
    render(<Harness type={type} initial={rebuildOptionsForType(type, [])} />);
    for (const [index, text] of fill.entries()) await user.type(contents()[index]!, text);
    for (const n of mark) {
      const label = new RegExp(`đáp án ${n} là đúng$`);
      await user.click(
        screen.getByRole(type === 'multi_choice' ? 'checkbox' : 'radio', { name: label }),
      );
    }
    await user.click(screen.getByRole('button', { name: 'check' }));
    if ('message' in expected && expected.message) {
      expect(screen.getByRole('alert')).toHaveTextContent(expected.message);
      // Any edit clears the message.
      await user.type(contents()[0]!, '.');
      expect(screen.queryByRole('alert')).toBeNull();
    } else {
      expect(screen.queryByRole('alert')).toBeNull();
      const filled = rowsOf().filter((row) => row.content.trim() !== '');
      expect(filled.map((row) => row.correct)).toEqual(expected.correct);
    }
  });

  it('ordering: the arrows move a row and the order is what is kept', async () => {
    const user = userEvent.setup();
    render(<Harness type="ordering" initial={rebuildOptionsForType('ordering', [])} />);
    await user.type(contents()[0]!, 'đầu');
    await user.type(contents()[1]!, 'sau');
    expect(screen.getByRole('button', { name: 'Di chuyển mục 1 lên' })).toBeDisabled();
    await user.click(screen.getByRole('button', { name: 'Di chuyển mục 1 xuống' }));
    expect(
      rowsOf()
        .map((row) => row.content)
        .slice(0, 2),
    ).toEqual(['sau', 'đầu']);
  });

  it('shows a key message at its row', () => {
    render(
      <OptionRowsEditor
        type="single_choice"
        rows={rebuildOptionsForType('single_choice', [])}
        keyErrors={{ 1: 'Vui lòng nhập ký tự đáp án.' }}
        onRowsChange={() => {}}
      />,
    );
    const key = screen.getByRole('textbox', { name: 'Ký tự đáp án 2' });
    expect(key).toHaveAttribute('aria-invalid', 'true');
    expect(key).toHaveAccessibleDescription('Vui lòng nhập ký tự đáp án.');
  });
});
