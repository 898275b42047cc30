// Injected by the start-up bench into both browsers before the page's own scripts: reports
// first contentful paint, the moment the sign-in form takes input and the load event, each as
// wall-clock milliseconds so the bench can measure them from the process start.
(() => {
  if (window.top !== window) return;
  const send = (name, at) => {
    const text = JSON.stringify({ name, at });
    const native = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.lumoraProbe;
    if (native) native.postMessage(text);
    else fetch('/__probe', { method: 'POST', body: text, keepalive: true });
  };
  const wall = (t) => performance.timeOrigin + t;
  try {
    new PerformanceObserver((list, observer) => {
      for (const entry of list.getEntries()) {
        if (entry.name !== 'first-contentful-paint') continue;
        send('paint', wall(entry.startTime));
        observer.disconnect();
      }
    }).observe({ type: 'paint', buffered: true });
  } catch {
    send('paint-unsupported', 0);
  }
  // Interactive: the e-mail field is in the document and enabled, and the frame that shows it
  // has been produced with the event loop free again.
  const field = () => document.querySelector('input[type="email"]:not([disabled])');
  const watcher = new MutationObserver(() => {
    if (!field()) return;
    watcher.disconnect();
    requestAnimationFrame(() => setTimeout(() => send('interactive', wall(performance.now())), 0));
  });
  watcher.observe(document, { childList: true, subtree: true, attributes: true, attributeFilter: ['disabled'] });
  addEventListener('DOMContentLoaded', () => send('scripts', wall(performance.now())));
  addEventListener('load', () => {
    send('navigation', performance.timeOrigin);
    send('load', wall(performance.now()));
  });
})();
