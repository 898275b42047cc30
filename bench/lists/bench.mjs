// See run.sh.
import { launchChromium, openSignedIn, serveDist, throttleCpu } from '../support/chromium.mjs';
import { measureInputToPaintSource, printFigure } from '../support/measure.mjs';
import { runBench } from '../support/processes.mjs';
import { startStandIn } from '../support/standIn.mjs';
import { seedLists } from './seed.mjs';

const COURSES = Number(process.env.LUMORA_BENCH_COURSES ?? 2000);
const LECTURES = Number(process.env.LUMORA_BENCH_LECTURES ?? 500);

// Typed one character at a time; each query starts from an empty field. With diacritics, as a
// learner types them, and without, so the folding is exercised both ways.
const CATALOG_QUERIES = ['Thiết kế vi mạch số cơ bản', 'kiem thu va dft nang cao — khoa 1'];
const OUTLINE_QUERIES = ['Mạch tương tự CMOS: bài 1', 'kiem thu va dft: bai 2 ve thuc hanh'];

// Keystroke → the frame in which the filtered list has been painted: the list may follow the
// field a frame or two later (it is deferred), so this waits until the page has stopped
// changing for three frames and takes the end of the last frame that changed it.
const measureInputToResultsSource = `(() => {
  if (window.measureInputToResults) return true;
  window.measureInputToResults = (act) =>
    new Promise((resolve, reject) => {
      requestAnimationFrame(() =>
        requestAnimationFrame(() => {
          const root = document.querySelector('main') ?? document.body;
          let changes = 0;
          const observer = new MutationObserver((list) => (changes += list.length));
          observer.observe(root, { childList: true, subtree: true, attributes: true, characterData: true });
          const start = performance.now();
          try {
            act();
          } catch (error) {
            observer.disconnect();
            reject(error);
            return;
          }
          let seen = -1;
          let end = start;
          let quiet = 0;
          const frame = () =>
            setTimeout(() => {
              const now = performance.now();
              if (changes !== seen) {
                seen = changes;
                end = now;
                quiet = 0;
              } else quiet += 1;
              if (quiet >= 3 || now - start > 3000) {
                observer.disconnect();
                resolve(end - start);
              } else requestAnimationFrame(frame);
            }, 0);
          requestAnimationFrame(frame);
        }),
      );
    });
  return true;
})()`;

/** Types every query into the field named `label`, measuring each keystroke with `measure`. */
const typeQueriesSource = `async ({ label, queries, measure }) => {
  const field = document.querySelector('input[aria-label="' + label + '"]');
  if (!field) throw new Error('no field ' + label);
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  const clear = () => {
    setter.call(field, '');
    field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'deleteContentBackward' }));
  };
  const samples = [];
  for (const query of queries) {
    clear();
    await new Promise((r) => setTimeout(r, 300));
    for (const ch of query) {
      samples.push(await window[measure](() => window.benchInput.type(field, ch)));
    }
  }
  clear();
  await new Promise((r) => setTimeout(r, 300));
  return samples;
}`;

async function measureList(page, engine, what, label, queries) {
  const run = (measure) =>
    page.evaluate(`(${typeQueriesSource})(${JSON.stringify({ label, queries, measure })})`);
  printFigure(engine, `${what}: keystroke → next paint`, await run('measureInputToPaint'), 16, {
    warmAfter: 5,
  });
  printFigure(engine, `${what}: keystroke → list painted`, await run('measureInputToResults'), 16, {
    warmAfter: 5,
  });
}

async function inChromium(dist, standIn, seeded) {
  const browser = await launchChromium();
  try {
    const catalog = await openSignedIn(browser, {
      pageOrigin: dist.origin,
      standIn,
      session: seeded.learner,
      path: '/courses',
    });
    await catalog.waitForFunction(
      (n) =>
        Number(
          globalThis.document
            .querySelector('[role="listitem"][aria-setsize]')
            ?.getAttribute('aria-setsize'),
        ) >= n,
      COURSES,
      { timeout: 120_000 },
    );
    const rendered = await catalog.locator('[role="listitem"][aria-setsize]').count();
    console.log(`catalog: ${COURSES} courses listed, ${rendered} cards rendered`);
    const outline = await openSignedIn(browser, {
      pageOrigin: dist.origin,
      standIn,
      session: seeded.learner,
      path: `/learn/${seeded.bigCourseId}`,
    });
    await outline
      .getByRole('searchbox', { name: 'Tìm bài giảng' })
      .or(outline.locator('input[aria-label="Tìm bài giảng"]'))
      .first()
      .waitFor({ timeout: 120_000 });
    const rows = await outline.locator('li[aria-setsize]').count();
    console.log(`outline: ${LECTURES} lectures, ${rows} rows rendered`);

    for (const page of [catalog, outline]) {
      await page.evaluate(measureInputToPaintSource);
      await page.evaluate(measureInputToResultsSource);
    }
    for (const [rate, engine] of [
      [1, 'chromium'],
      [4, 'chromium, CPU throttled x4'],
    ]) {
      for (const page of [catalog, outline]) await throttleCpu(page, rate);
      await catalog.bringToFront();
      await measureList(catalog, engine, `catalog ${COURSES}`, 'Tìm khoá học', CATALOG_QUERIES);
      await outline.bringToFront();
      await measureList(outline, engine, `outline ${LECTURES}`, 'Tìm bài giảng', OUTLINE_QUERIES);
    }
  } finally {
    await browser.close();
  }
}

async function main() {
  const dist = await serveDist();
  const standIn = await startStandIn({ origins: [dist.origin] });
  try {
    console.log(
      `lists bench: a catalog of ${COURSES} courses and an outline of ${LECTURES} lectures searched keystroke by keystroke (budget 16 ms)`,
    );
    const started = Date.now();
    const seeded = await seedLists(standIn, { courseCount: COURSES, lectureCount: LECTURES });
    console.log(`seeded through the API in ${((Date.now() - started) / 1000).toFixed(0)} s`);
    await inChromium(dist, standIn, seeded);
  } finally {
    standIn.stop();
    dist.close();
  }
}

runBench('lists bench', main);
