import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { describe, expect, it } from 'vitest';
import { BreadcrumbLabelProvider, useBreadcrumbLabel } from './BreadcrumbLabels';
import { Breadcrumbs } from './Breadcrumbs';
import { buildBreadcrumbs } from './breadcrumbs';
import { learnerNavigation, platformNavigation, teacherNavigation } from './navigation';

const labels = (path: string, set = teacherNavigation, named: Record<string, string> = {}) =>
  buildBreadcrumbs(path, set, (segment) => named[segment]).map((c) => c.label);

describe('breadcrumb trail', () => {
  it.each([
    [
      'a course content page without a label',
      '/admin/courses/c1/content',
      {},
      ['Khoá học', 'Chi tiết', 'Nội dung'],
    ],
    [
      'a course content page with the course named',
      '/admin/courses/c1/content',
      { c1: 'Thiết kế số' },
      ['Khoá học', 'Thiết kế số', 'Nội dung'],
    ],
    ['a navigation entry itself', '/admin/courses', {}, ['Khoá học']],
    ['the home entry stops the trail', '/', {}, ['Tổng quan']],
    ['a known word at the end', '/admin/exam-schedules/new', {}, ['Bài kiểm tra', 'Tạo mới']],
    [
      'a word followed by an id adds no crumb of its own',
      '/admin/exam-schedules/e1/attempts/a9',
      { e1: 'Giữa kỳ' },
      ['Bài kiểm tra', 'Giữa kỳ', 'Chi tiết'],
    ],
    [
      'a word followed by a word keeps its crumb',
      '/admin/courses/c1/preview',
      {},
      ['Khoá học', 'Chi tiết', 'Xem trước'],
    ],
    [
      'an also-active prefix owns the rest',
      '/admin/students/s1',
      {},
      ['Lớp & Học viên', 'Chi tiết'],
    ],
    ['the account page is known', '/account', {}, ['Tài khoản']],
    ['a path no entry covers has no trail', '/admin/lectures/l1', {}, []],
  ])('%s', (_, path, named, expected) => {
    expect(labels(path, teacherNavigation, named)).toEqual(expected);
  });

  it('links every crumb to the path it stands for', () => {
    expect(buildBreadcrumbs('/admin/courses/c1/content', teacherNavigation)).toEqual([
      { label: 'Khoá học', to: '/admin/courses' },
      { label: 'Chi tiết', to: '/admin/courses/c1' },
      { label: 'Nội dung', to: '/admin/courses/c1/content' },
    ]);
  });

  it('chooses the entry with the longest path when several are active', () => {
    expect(labels('/admin/users/u1', platformNavigation)).toEqual(['Người dùng', 'Chi tiết']);
    expect(labels('/learn/c1', learnerNavigation)).toEqual(['Khoá học', 'Chi tiết']);
  });
});

function CourseContent({ name }: { name: string }) {
  useBreadcrumbLabel('c1', name);
  return <p>nội dung</p>;
}

function CoursePage() {
  const [open, setOpen] = useState(true);
  return (
    <>
      {open && <CourseContent name="Thiết kế số" />}
      <button onClick={() => setOpen(false)}>đóng</button>
    </>
  );
}

describe('breadcrumbs in the header', () => {
  it('show the label a screen registered while that screen is shown', async () => {
    const router = createMemoryRouter(
      [
        {
          path: '*',
          element: (
            <BreadcrumbLabelProvider>
              <Breadcrumbs navigation={teacherNavigation} />
              <CoursePage />
            </BreadcrumbLabelProvider>
          ),
        },
      ],
      { initialEntries: ['/admin/courses/c1/content'] },
    );
    render(<RouterProvider router={router} />);
    const trail = screen.getByRole('navigation', { name: 'Đường dẫn' });
    expect(await within(trail).findByText('Thiết kế số')).toBeInTheDocument();
    expect(
      within(trail)
        .getAllByRole('link')
        .map((a) => a.textContent),
    ).toEqual(['Lumora', 'Khoá học', 'Thiết kế số']);
    expect(within(trail).getByText('Nội dung')).toHaveAttribute('aria-current', 'page');

    await userEvent.click(screen.getByRole('button', { name: 'đóng' }));
    expect(within(trail).getByRole('link', { name: 'Chi tiết' })).toHaveAttribute(
      'href',
      '/admin/courses/c1',
    );
  });
});
