import { useCallback, useEffect, useRef, useState } from 'react';
import { CODE_LENGTH } from './OtpInput';

/**
 * State of a six-digit code form. `submit` runs `verify` at most once at a time: the input
 * reports completion and the form may submit within the same tick, before any re-render could
 * disable either, so the guard is a ref rather than state. `verify` resolves false on a
 * failure it has already reported; the code is then emptied for a fresh attempt.
 */
export function useCodeEntry(verify: (code: string) => Promise<boolean>) {
  const [code, setCode] = useState('');
  const [verifying, setVerifying] = useState(false);
  const busy = useRef(false);
  const mounted = useRef(true);
  // Counts failed attempts, so the form can put the cursor back into the emptied boxes.
  const [failures, setFailures] = useState(0);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const submit = useCallback(
    async (value: string) => {
      if (value.length !== CODE_LENGTH || busy.current) return;
      busy.current = true;
      setVerifying(true);
      let ok = false;
      try {
        ok = await verify(value);
      } finally {
        busy.current = false;
        if (mounted.current) {
          setVerifying(false);
          if (!ok) {
            setCode('');
            setFailures((n) => n + 1);
          }
        }
      }
    },
    [verify],
  );

  return {
    code,
    setCode,
    verifying,
    submit,
    failures,
    ready: code.length === CODE_LENGTH && !verifying,
  };
}
