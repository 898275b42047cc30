import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useForm } from 'react-hook-form';
import { Input } from '../ui/Input';
import { FormField } from './FormField';
import { FormFooter } from './FormFooter';

function EmailForm() {
  const {
    register,
    handleSubmit,
    formState: { errors },
  } = useForm<{ email: string }>({ defaultValues: { email: '' } });
  return (
    <form onSubmit={handleSubmit(() => {})} noValidate>
      <FormField label="Email" required hint="Dùng email công việc." error={errors.email}>
        <Input type="email" {...register('email', { required: 'Vui lòng nhập email.' })} />
      </FormField>
      <FormFooter submitLabel="Lưu" />
    </form>
  );
}

describe('FormField with react-hook-form', () => {
  it('marks the control invalid and describes it only while the field is invalid', async () => {
    const user = userEvent.setup();
    render(<EmailForm />);
    const input = screen.getByLabelText('Email');
    expect(input).toHaveAttribute('aria-required', 'true');
    expect(input).not.toHaveAttribute('aria-invalid');
    expect(input).toHaveAccessibleDescription('Dùng email công việc.');

    await user.click(screen.getByRole('button', { name: 'Lưu' }));
    expect(input).toHaveAttribute('aria-invalid', 'true');
    expect(input).toHaveAccessibleDescription('Dùng email công việc. Vui lòng nhập email.');

    await user.type(input, 'an@example.com');
    expect(input).not.toHaveAttribute('aria-invalid');
    expect(screen.queryByText('Vui lòng nhập email.')).not.toBeInTheDocument();
    expect(input).toHaveValue('an@example.com');
  });
});
