// Input → next paint, measured the same way in Chromium and in WebKitGTK (which has no Event
// Timing), and the figures printed.
//
//   measureInputToPaintSource: a script to evaluate in the page (page.evaluate(source) in
//   playwright, session.run(source) in the shell). It defines
//     window.measureInputToPaint(act) → Promise<ms>
//       waits for a frame, then at the start of the next one (where engines deliver input)
//       calls act() — which dispatches the input synchronously — and resolves with the time
//       from the input to the end of that frame's rendering (a task queued behind the frame:
//       the handlers, the framework's commit, style, layout and paint). A frame over 16 ms
//       means the input missed the next paint.
//     window.benchInput.click(el)        pointer down/up and click, as a mouse click gives
//     window.benchInput.key(el, key)     keydown, a click for Enter/Space on a button, keyup
//     window.benchInput.type(el, ch)     one keystroke into an input/textarea: keydown, the
//                                        character inserted through the editing command a real
//                                        keystroke takes (beforeinput and input events), keyup.
//                                        Setting `value` instead costs WebKit ~25 ms a keystroke
//                                        that typing never pays (bench/README.md).
//   summarize(samples) → { n, p50, p95, max }
//   printFigure(engine, kind, samples, budgetMs = 16, { warmAfter }) prints one line:
//     "<engine> <kind>: n=.. p50=.. ms p95=.. ms (p95/16 ms = x..)", plus the p95 without the
//     first `warmAfter` samples when that is given
export const measureInputToPaintSource = `(() => {
  if (window.measureInputToPaint) return true;
  window.measureInputToPaint = (act) =>
    new Promise((resolve, reject) => {
      requestAnimationFrame(() =>
        requestAnimationFrame(() => {
          const start = performance.now();
          try {
            act();
          } catch (error) {
            reject(error);
            return;
          }
          setTimeout(() => resolve(performance.now() - start), 0);
        }),
      );
    });
  const keyEvent = (type, key) =>
    new KeyboardEvent(type, { key, code: key.length === 1 ? 'Key' + key.toUpperCase() : key, bubbles: true, cancelable: true, composed: true });
  const pointer = (type) => new PointerEvent(type, { bubbles: true, cancelable: true, composed: true, pointerType: 'mouse', isPrimary: true, button: 0 });
  const mouse = (type) => new MouseEvent(type, { bubbles: true, cancelable: true, composed: true, button: 0 });
  window.benchInput = {
    click(el) {
      el.dispatchEvent(pointer('pointerdown'));
      el.dispatchEvent(mouse('mousedown'));
      el.focus();
      el.dispatchEvent(pointer('pointerup'));
      el.dispatchEvent(mouse('mouseup'));
      el.click();
    },
    key(el, key) {
      el.focus();
      const go = el.dispatchEvent(keyEvent('keydown', key));
      if (go && el.tagName === 'BUTTON' && (key === 'Enter' || key === ' ')) el.click();
      el.dispatchEvent(keyEvent('keyup', key));
    },
    type(el, ch) {
      if (document.activeElement !== el) el.focus();
      const go = el.dispatchEvent(keyEvent('keydown', ch));
      if (go) {
        const end = el.value.length;
        if (el.selectionStart !== end || el.selectionEnd !== end) el.setSelectionRange(end, end);
        if (!document.execCommand('insertText', false, ch)) {
          const proto = el.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
          Object.getOwnPropertyDescriptor(proto, 'value').set.call(el, el.value + ch);
          el.dispatchEvent(new InputEvent('input', { bubbles: true, composed: true, data: ch, inputType: 'insertText' }));
        }
      }
      el.dispatchEvent(keyEvent('keyup', ch));
    },
  };
  return true;
})()`;

function percentile(sorted, p) {
  if (sorted.length === 0) return NaN;
  const rank = Math.ceil((p / 100) * sorted.length) - 1;
  return sorted[Math.min(sorted.length - 1, Math.max(0, rank))];
}

export function summarize(samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  return {
    n: sorted.length,
    p50: percentile(sorted, 50),
    p95: percentile(sorted, 95),
    max: sorted[sorted.length - 1] ?? NaN,
  };
}

export function printFigure(engine, kind, samples, budgetMs = 16, { warmAfter = 0 } = {}) {
  const s = summarize(samples);
  // The first inputs of a kind run code the engine has not optimised yet (JavaScriptCore in
  // particular); the warm figure leaves them out, the others keep them.
  const warm = warmAfter && samples.length > warmAfter ? summarize(samples.slice(warmAfter)) : null;
  const warmText = warm
    ? `  warm p95=${warm.p95.toFixed(1).padStart(6)} ms (after the first ${warmAfter}, x${(warm.p95 / budgetMs).toFixed(2)})`
    : '';
  console.log(
    `${`${engine} ${kind}:`.padEnd(44)} n=${String(s.n).padStart(3)}  p50=${s.p50.toFixed(1).padStart(6)} ms  p95=${s.p95.toFixed(1).padStart(6)} ms  max=${s.max.toFixed(1).padStart(6)} ms  (p95/${budgetMs} ms = x${(s.p95 / budgetMs).toFixed(2)})${warmText}`,
  );
  return s;
}
