import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';

export const API = 'http://127.0.0.1:3006/api/v1';

/**
 * Every signed-in layout carries the bell, which asks for the notification summary on its own.
 * An empty inbox answers it unless a test says otherwise, so a test about something else needs
 * no notification handlers of its own. Handlers a test installs come first.
 */
const quietInbox = [
  http.get(`${API}/notifications/summary`, () =>
    HttpResponse.json({ data: { unread: 0, total: 0 } }),
  ),
  http.get(`${API}/notifications`, () => HttpResponse.json({ data: [] })),
];

/** The HTTP fake every page test shares; each test installs its own handlers. */
export const server = setupServer(...quietInbox);
