import { useCallback, useState } from 'react';
import { errorMessage } from '../../core/api';
import { toast } from '../../core/ui';

/**
 * The account forms' save: the form alert is cleared before each try, a success is
 * announced by toast, and a failure shows the same text in the alert and a toast.
 */
export function useAccountSave() {
  const [alert, setAlert] = useState<string | null>(null);
  const clearAlert = useCallback(() => setAlert(null), []);
  const save = useCallback(async (action: () => Promise<unknown>, successText: string) => {
    setAlert(null);
    try {
      await action();
      toast.success(successText);
    } catch (error) {
      const message = errorMessage(error, 'Không lưu được thay đổi.');
      setAlert(message);
      toast.error(message);
    }
  }, []);
  return { alert, clearAlert, save };
}
