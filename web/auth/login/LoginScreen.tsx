import {
  useEffect,
  useId,
  useMemo,
  useRef,
  useState,
  type ComponentProps,
  type ReactNode,
} from 'react';
import { Controller, useForm, useWatch } from 'react-hook-form';
import { zodResolver } from '@hookform/resolvers/zod';
import { Link, useNavigate } from 'react-router';
import { z } from 'zod/mini';
import { FormField } from '../../core/kit';
import { preloadPath } from '../../core/lazyScreen';
import { Button, Checkbox, Input, Label, toast } from '../../core/ui';
import { startSignIn } from '../api';
import { AuthLayout } from '../shared/AuthLayout';
import { FormAlert } from '../shared/FormAlert';
import { PasswordInput } from '../shared/PasswordInput';
import { emailField } from '../shared/validation';
import { EmailSuggestions } from './EmailSuggestions';
import { loginKey } from './passwordVault';
import { RememberedLogins } from './rememberedLogins';
import { signInFailure } from './signInErrors';

const schema = z.object({
  email: emailField,
  password: z.string().check(z.minLength(1, 'Vui lòng nhập mật khẩu')),
  keepPassword: z.boolean(),
});

type LoginForm = z.input<typeof schema>;
type LoginValues = z.output<typeof schema>;

/** A click on a suggestion lands after the field's blur; this delay lets it arrive. */
export const SUGGESTIONS_CLOSE_DELAY_MS = 120;

export function LoginScreen({ logins: given }: { logins?: RememberedLogins }) {
  const navigate = useNavigate();
  const [logins] = useState(() => given ?? new RememberedLogins());
  const [entries, setEntries] = useState(() => logins.list());
  // null while the vault is being asked; the check box appears only for a vault that answers.
  const [vaultReady, setVaultReady] = useState<boolean | null>(null);
  const [alert, setAlert] = useState<string | null>(null);
  const [suggesting, setSuggesting] = useState(false);
  const closeTimer = useRef<number | undefined>(undefined);
  const suggestionsId = useId();

  const {
    register,
    handleSubmit,
    control,
    setValue,
    getFieldState,
    formState: { errors, isSubmitting },
  } = useForm<LoginForm, unknown, LoginValues>({
    resolver: zodResolver(schema),
    defaultValues: { email: entries[0]?.email ?? '', password: '', keepPassword: false },
  });

  // Asks the vault whether it works and, when it does, fills the first remembered password
  // unless the user already typed one.
  useEffect(() => {
    let live = true;
    const probe = async () => {
      if (!(await logins.canKeepPasswords())) return false;
      const first = logins.list()[0];
      const entry = first ? await logins.find(first.email) : null;
      if (live && entry?.password && !getFieldState('password').isDirty) {
        setValue('password', entry.password);
        setValue('keepPassword', true);
      }
      return true;
    };
    probe().then(
      (ok) => live && setVaultReady(ok),
      () => live && setVaultReady(false),
    );
    return () => {
      live = false;
    };
  }, [logins, getFieldState, setValue]);

  useEffect(() => () => window.clearTimeout(closeTimer.current), []);

  const typed = useWatch({ control, name: 'email' });
  const suggestions = useMemo(() => {
    const needle = loginKey(typed ?? '');
    return entries
      .map((entry) => entry.email)
      .filter((email) => {
        const key = loginKey(email);
        return key !== needle && key.includes(needle);
      });
  }, [entries, typed]);

  const holdSuggestions = () => window.clearTimeout(closeTimer.current);
  const closeSuggestionsSoon = () => {
    window.clearTimeout(closeTimer.current);
    closeTimer.current = window.setTimeout(() => setSuggesting(false), SUGGESTIONS_CLOSE_DELAY_MS);
  };

  const choose = async (email: string) => {
    holdSuggestions();
    setSuggesting(false);
    setValue('email', email, { shouldValidate: true });
    let password: string | undefined;
    try {
      password = (await logins.find(email))?.password;
    } catch {
      password = undefined;
    }
    setValue('password', password ?? '', { shouldDirty: true });
    setValue('keepPassword', Boolean(password));
  };

  const remove = async (email: string) => {
    await logins.forget(email);
    setEntries(logins.list());
  };

  const emailRegistration = register('email', { onChange: () => setSuggesting(true) });

  const onSubmit = async ({ email, password, keepPassword }: LoginValues) => {
    setAlert(null);
    // The code step's screen downloads while the password is checked.
    preloadPath('/verify-login');
    try {
      const start = await startSignIn(email, password);
      const keep = keepPassword && vaultReady === true;
      const kept = await logins.remember(email, password, keep).catch(() => !keep);
      if (!kept) toast.warning('Không lưu được mật khẩu trên máy này.');
      if (start.nextStep === 'verify-email') {
        toast.info('Tài khoản chưa xác thực email. Mã xác thực mới đã được gửi.');
        navigate('/verify-email', { state: { email } });
      } else {
        navigate('/verify-login', { state: { email } });
      }
    } catch (error) {
      const failure = signInFailure(error);
      if (failure.pendingApproval) navigate('/pending-approval', { state: { email } });
      else setAlert(failure.message);
    }
  };

  return (
    <AuthLayout
      title="Đăng nhập"
      description="Nhập email và mật khẩu để tiếp tục."
      footer={
        <>
          Chưa có tài khoản?{' '}
          <Link
            to="/register"
            className="font-medium text-primary underline-offset-4 hover:underline"
          >
            Đăng ký
          </Link>
        </>
      }
    >
      <form noValidate onSubmit={handleSubmit(onSubmit)} className="flex flex-col gap-5">
        <FormAlert message={alert} />
        <FormField label="Email" error={errors.email}>
          <InputWithPopup
            {...emailRegistration}
            type="email"
            autoComplete="username"
            placeholder="ten@vidu.vn"
            onFocus={() => setSuggesting(true)}
            onBlur={(event) => {
              void emailRegistration.onBlur(event);
              closeSuggestionsSoon();
            }}
            popup={
              suggesting && (
                <EmailSuggestions
                  id={suggestionsId}
                  emails={suggestions}
                  onChoose={(email) => void choose(email)}
                  onRemove={(email) => void remove(email)}
                  onHold={holdSuggestions}
                  onLeave={(event) => {
                    if (!event.currentTarget.contains(event.relatedTarget)) closeSuggestionsSoon();
                  }}
                />
              )
            }
          />
        </FormField>
        <div className="grid gap-2">
          <FormField label="Mật khẩu" error={errors.password}>
            <PasswordInput {...register('password')} autoComplete="current-password" />
          </FormField>
          <Link
            to="/forgot-password"
            className="w-fit text-sm font-medium text-primary underline-offset-4 hover:underline"
          >
            Quên mật khẩu?
          </Link>
        </div>
        {vaultReady && (
          <Controller
            control={control}
            name="keepPassword"
            render={({ field }) => (
              <div className="flex items-center gap-2.5">
                <Checkbox
                  id={`${suggestionsId}-keep`}
                  checked={field.value}
                  onCheckedChange={(checked) => field.onChange(checked === true)}
                  onBlur={field.onBlur}
                  ref={field.ref}
                />
                <Label htmlFor={`${suggestionsId}-keep`} className="font-normal">
                  Ghi nhớ mật khẩu trên thiết bị này
                </Label>
              </div>
            )}
          />
        )}
        <div className="flex flex-col gap-3">
          <Button type="submit" size="lg" loading={isSubmitting}>
            Tiếp tục
          </Button>
          <p className="text-center text-xs text-muted-foreground">
            Chúng tôi sẽ gửi mã xác thực 6 chữ số tới email của bạn.
          </p>
        </div>
      </form>
    </AuthLayout>
  );
}

/** The field's own props (id, aria-*) reach the input; the popup hangs under it. */
function InputWithPopup({ popup, ...props }: ComponentProps<'input'> & { popup: ReactNode }) {
  return (
    <div className="relative">
      <Input {...props} />
      {popup}
    </div>
  );
}
