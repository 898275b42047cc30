import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { toast, Toaster } from 'sonner';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { CreateOrganizationDialog } from './CreateOrganizationForm';

afterEach(() => {
  toast.dismiss();
});

function Where() {
  return <p data-testid="where">{useLocation().pathname}</p>;
}

function renderDialog() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter initialEntries={['/admin/organizations']}>
          <Routes>
            <Route
              path="/admin/organizations"
              element={<CreateOrganizationDialog open onOpenChange={() => {}} />}
            />
            <Route path="*" element={<Where />} />
          </Routes>
        </MemoryRouter>
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

function creation(reply: () => Response) {
  const bodies: unknown[] = [];
  server.use(
    http.post(`${API}/admin/organizations`, async ({ request }) => {
      bodies.push(await request.json());
      return reply();
    }),
  );
  return bodies;
}

const nameBox = () => screen.getByRole('textbox', { name: /Tên tổ chức/ });
const slugBox = () => screen.getByRole('textbox', { name: 'Mã tổ chức' });
const submit = () => screen.getByRole('button', { name: 'Tạo tổ chức' });

describe('creating an organization', () => {
  it('sends the trimmed name without an emptied slug, then opens the new organization', async () => {
    const bodies = creation(() =>
      HttpResponse.json({ data: { id: 'org-9', name: 'Trung tâm Đào tạo' } }, { status: 201 }),
    );
    renderDialog();
    await userEvent.type(nameBox(), '  Trung tâm Đào tạo ');
    expect(slugBox()).toHaveValue('trung-tam-dao-tao');
    await userEvent.clear(slugBox());
    await userEvent.click(submit());
    await waitFor(() => expect(bodies).toEqual([{ name: 'Trung tâm Đào tạo' }]));
    expect(await screen.findByTestId('where')).toHaveTextContent('/admin/organizations/org-9');
    await screen.findByText('Đã tạo tổ chức Trung tâm Đào tạo.');
  });

  it.each([
    { slug: 'hai--gach', message: 'Mã chỉ gồm chữ thường, số và dấu gạch ngang' },
    { slug: 'Chu-Hoa', message: 'Mã chỉ gồm chữ thường, số và dấu gạch ngang' },
  ])('refuses the slug $slug before sending', async ({ slug, message }) => {
    const bodies = creation(() => HttpResponse.json({ data: { id: 'x', name: 'x' } }));
    renderDialog();
    await userEvent.type(nameBox(), 'Lumora');
    await userEvent.clear(slugBox());
    await userEvent.type(slugBox(), slug);
    await userEvent.click(submit());
    await screen.findByText(message);
    expect(bodies).toEqual([]);
  });

  it('asks for a name', async () => {
    creation(() => HttpResponse.json({ data: { id: 'x', name: 'x' } }));
    renderDialog();
    await userEvent.type(nameBox(), '   ');
    await userEvent.click(submit());
    await screen.findByText('Vui lòng nhập tên tổ chức');
  });

  it('shows a refusal above the form and as a toast, keeping what was typed', async () => {
    creation(() =>
      HttpResponse.json(
        { error: 'ConflictError', message: 'Slug already exists' },
        { status: 409 },
      ),
    );
    renderDialog();
    await userEvent.type(nameBox(), 'Bách khoa');
    await userEvent.click(submit());
    const alert = await screen.findByRole('alert');
    expect(alert).toHaveTextContent('Mã tổ chức này đã được dùng.');
    await waitFor(() =>
      expect(
        within(document.querySelector('[data-sonner-toaster]') as HTMLElement).getByText(
          'Mã tổ chức này đã được dùng.',
        ),
      ).toBeInTheDocument(),
    );
    expect(slugBox()).toHaveValue('bach-khoa');
  });
});
