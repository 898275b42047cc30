import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { http, HttpResponse } from 'msw';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { INVALID_ANSWER_MESSAGE } from '../../core/api';
import { sessionStore, type SessionContextValue } from '../../core/session';
import { SessionContext } from '../../core/session/context';
import { org, session, user } from '../../test/fixtures';
import { API, server } from '../../test/server';
import { LearnerHome } from './LearnerHome';

const learner = session({ user: user({ role: 'student', org: org('o1', { role: 'student' }) }) });

const grant = {
  id: 'e1',
  courseId: 'c1',
  chapterId: null,
  lectureId: null,
  resourceType: 'course',
  resourceId: 'c1',
  resourceTitle: 'Thiết kế số',
  type: 'self',
  status: 'active',
  termStart: null,
  termEnd: null,
  courseThumbnailUrl: null,
  courseStatus: 'published',
};

function openHome(answer: () => Response) {
  let healed = false;
  server.use(
    http.get(`${API}/me/enrollments`, () =>
      healed ? HttpResponse.json({ data: [grant] }) : answer(),
    ),
    http.get(`${API}/me/progress`, () => HttpResponse.json({ data: [] })),
    http.get(`${API}/catalog/courses`, () => HttpResponse.json({ data: [] })),
    http.get(`${API}/me/courses/c1`, () => HttpResponse.json({ message: 'x' }, { status: 404 })),
  );
  sessionStore.set(learner);
  const value = { session: learner, profile: { fullName: 'An' } } as SessionContextValue;
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const router = createMemoryRouter([{ path: '/', element: <LearnerHome examsWidget={null} /> }], {
    initialEntries: ['/'],
  });
  render(
    <SessionContext.Provider value={value}>
      <QueryClientProvider client={client}>
        <RouterProvider router={router} />
      </QueryClientProvider>
    </SessionContext.Provider>,
  );
  return { heal: () => (healed = true) };
}

afterEach(() => sessionStore.set(null));

describe('learner home with a grants answer it cannot use', () => {
  it.each([
    [
      'an HTML page',
      () => new HttpResponse('<html>Portal</html>', { headers: { 'Content-Type': 'text/html' } }),
    ],
    ['an empty body', () => new HttpResponse(null, { status: 200 })],
    [
      'cut-off JSON',
      () => new HttpResponse('{"data":[', { headers: { 'Content-Type': 'application/json' } }),
    ],
    ['the wrong shape', () => HttpResponse.json({ data: [{ id: 'e1' }] })],
  ])('%s: an error with retry, not "no courses"', async (_name, answer) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { heal } = openHome(answer);
    expect(await screen.findByRole('alert')).toHaveTextContent(INVALID_ANSWER_MESSAGE);
    expect(screen.queryByText('Chưa có khoá học nào')).toBeNull();
    heal();
    await userEvent.click(screen.getByRole('button', { name: 'Thử lại' }));
    expect((await screen.findAllByText('Thiết kế số')).length).toBeGreaterThan(0);
    expect(screen.queryByText(INVALID_ANSWER_MESSAGE)).toBeNull();
  });
});
