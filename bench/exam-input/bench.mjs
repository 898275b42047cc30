// See run.sh.
import { launchChromium, openSignedIn, serveDist, throttleCpu } from '../support/chromium.mjs';
import { measureInputToPaintSource, printFigure } from '../support/measure.mjs';
import { freePort, runBench } from '../support/processes.mjs';
import { startShell } from '../support/shell.mjs';
import { api, startStandIn } from '../support/standIn.mjs';
import { planFor, scenarioSource } from './scenario.mjs';
import { seedExam } from './seed.mjs';

const QUESTIONS = 200;
const KINDS = [
  ['choice', 'choice clicks'],
  ['ordering', 'ordering moves (keyboard)'],
  ['essay', 'essay keystrokes'],
];
const firstQuestionShown = `/^Câu 1 \\/ ${QUESTIONS}/m.test(document.querySelector('main')?.innerText ?? '')`;

function print(engine, samples) {
  for (const [kind, label] of KINDS)
    printFigure(engine, label, samples[kind], 16, { warmAfter: 10 });
}

async function sheetPlan(standIn, learner, scheduleId) {
  const sheet = await api(standIn, learner, 'GET', `/exam-schedules/${scheduleId}/attempts/me`);
  if (sheet.questions.length !== QUESTIONS) {
    throw new Error(`the attempt has ${sheet.questions.length} questions, not ${QUESTIONS}`);
  }
  return planFor(sheet.questions);
}

async function inChromium(dist, standIn, exam, only) {
  const browser = await launchChromium();
  try {
    const page = await openSignedIn(browser, {
      pageOrigin: dist.origin,
      standIn,
      session: exam.learner,
      path: `/exams/${exam.scheduleId}/take`,
    });
    await page.waitForFunction(firstQuestionShown, undefined, { timeout: 60_000 });
    await page.evaluate(measureInputToPaintSource);
    const plan = await sheetPlan(standIn, exam.learner, exam.scheduleId);
    const run = () => page.evaluate(`(${scenarioSource})(${JSON.stringify(plan)})`);
    if (only !== 'busy') print('chromium', await run());
    if (only !== 'idle') {
      await throttleCpu(page, 4);
      print('chromium, CPU throttled x4', await run());
    }
  } finally {
    await browser.close();
  }
}

async function inShell(standIn, exam) {
  const shell = await startShell();
  try {
    await shell.openSignedIn(exam.learner, `/exams/${exam.scheduleId}/take`);
    await shell.waitFor(firstQuestionShown, 'the first question', 60_000);
    await shell.run(`return ${measureInputToPaintSource};`);
    const plan = await sheetPlan(standIn, exam.learner, exam.scheduleId);
    print('shell (WebKitGTK)', await shell.run(`return (${scenarioSource})(args[0]);`, plan));
  } finally {
    await shell.stop();
  }
}

async function main() {
  const engines = (process.env.LUMORA_BENCH_ENGINES ?? 'chromium,shell').split(',');
  const dist = await serveDist();
  // The shell's page talks to the service address built into it.
  const standIn = await startStandIn({
    port: 3006,
    origins: [dist.origin],
    cdnPort: await freePort(),
  });
  try {
    console.log(
      `exam input bench: ${QUESTIONS} questions of mixed types; input → end of the frame showing it (budget 16 ms)`,
    );
    // One attempt per engine: each starts from unanswered questions.
    const forChromium = await seedExam(standIn, {
      count: QUESTIONS,
      learnerEmail: 'hocvien.an@lumora.vn',
    });
    const forShell = await seedExam(standIn, {
      count: QUESTIONS,
      learnerEmail: 'hocvien.binh@lumora.vn',
    });
    if (engines.includes('chromium')) await inChromium(dist, standIn, forChromium);
    if (engines.includes('shell')) await inShell(standIn, forShell);
  } finally {
    standIn.stop();
    dist.close();
  }
}

runBench('exam input bench', main);
