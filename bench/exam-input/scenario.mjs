// The learner's side of the bench, run inside the page (the same source in both engines): moves
// through the exam with the palette and measures each answer's input → next paint with
// window.measureInputToPaint (bench/support/measure.mjs). `plan` lists question indexes (0-based)
// by kind; returns the samples by kind.
export const scenarioSource = `async function (plan) {
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  const settle = async () => { await frame(); await frame(); await new Promise((r) => setTimeout(r, 20)); };
  const main = () => document.querySelector('main');
  async function jump(index) {
    const cells = document.querySelectorAll('aside[aria-label="Danh sách câu hỏi"] button');
    const cell = cells[index];
    if (!cell) throw new Error('no palette cell ' + (index + 1));
    cell.click();
    for (let i = 0; i < 200; i++) {
      if (main().innerText.includes('Câu ' + (index + 1) + ' / ')) break;
      await frame();
    }
    await settle();
  }
  const samples = { choice: [], ordering: [], essay: [] };
  for (const [n, index] of plan.choice.entries()) {
    await jump(index);
    const options = main().querySelectorAll('[role="radio"], [role="checkbox"]');
    for (let k = 0; k < plan.clicksPerChoice; k++) {
      const option = options[(n + k) % options.length];
      samples.choice.push(await window.measureInputToPaint(() => window.benchInput.click(option)));
      await settle();
    }
  }
  for (const index of plan.ordering) {
    await jump(index);
    for (let k = 0; k < plan.movesPerOrdering; k++) {
      const row = 1 + (k % 3);
      const button = main().querySelector('button[aria-label="Di chuyển mục ' + row + ' xuống"]');
      samples.ordering.push(await window.measureInputToPaint(() => window.benchInput.key(button, 'Enter')));
      await settle();
    }
  }
  const words = 'Máy trạng thái Moore có đầu ra chỉ phụ thuộc trạng thái hiện tại; ';
  for (const index of plan.essay) {
    await jump(index);
    const box = main().querySelector('textarea');
    box.focus();
    for (let k = 0; k < plan.keysPerEssay; k++) {
      const ch = words[k % words.length];
      samples.essay.push(await window.measureInputToPaint(() => window.benchInput.type(box, ch)));
    }
    await settle();
  }
  return samples;
}`;

/** Which questions to answer, from the attempt's question list (in delivered order). */
export function planFor(questions, { choices = 50, moves = 20, keystrokes = 200 } = {}) {
  const by = (types) => questions.flatMap((q, index) => (types.includes(q.type) ? [index] : []));
  const clicksPerChoice = 2;
  const movesPerOrdering = 2;
  const essays = by(['essay']).slice(0, 2);
  return {
    choice: by(['single_choice', 'multi_choice', 'true_false']).slice(
      0,
      Math.ceil(choices / clicksPerChoice),
    ),
    clicksPerChoice,
    ordering: by(['ordering']).slice(0, Math.ceil(moves / movesPerOrdering)),
    movesPerOrdering,
    essay: essays,
    keysPerEssay: Math.ceil(keystrokes / Math.max(1, essays.length)),
  };
}
