// The test's details (name, type, description) save themselves: typing restarts a short timer,
// choosing a type saves at once. Saves never overlap; what the service returns is taken only for
// the fields the author has not touched since that save was sent, so text typed while a save is
// on its way is never replaced by the older text the service echoes back.

export const DETAILS_SAVE_DELAY_MS = 800;

export interface DetailsValues {
  name: string;
  type: string;
  /** As typed; empty means none. */
  description: string;
}

export type SaveStatus = 'idle' | 'saving' | 'saved' | 'failed';

export const DETAIL_FIELDS = ['name', 'type', 'description'] as const;

export function sameDetails(a: DetailsValues, b: DetailsValues): boolean {
  return DETAIL_FIELDS.every((field) => a[field] === b[field]);
}

/**
 * The form after a save answered: a field the author left alone since `sent` takes the
 * returned value; a field changed meanwhile keeps what the author typed.
 */
export function mergeSaved(
  sent: DetailsValues,
  current: DetailsValues,
  returned: DetailsValues,
): DetailsValues {
  const merged = { ...current };
  for (const field of DETAIL_FIELDS) {
    if (current[field] === sent[field]) merged[field] = returned[field];
  }
  return merged;
}

export interface DetailsAutosaveOptions {
  /** Sends the values; resolves with the values the service stored. */
  save: (values: DetailsValues) => Promise<DetailsValues>;
  /** Field messages, empty when the values may be sent. */
  validate: (values: DetailsValues) => Partial<Record<keyof DetailsValues, string>>;
  onChange: (state: DetailsAutosaveState) => void;
  onFailure?: (error: unknown) => void;
  delayMs?: number;
}

export interface DetailsAutosaveState {
  values: DetailsValues;
  /** What the service holds as far as the form knows. */
  stored: DetailsValues;
  status: SaveStatus;
  errors: Partial<Record<keyof DetailsValues, string>>;
  /** Changes not yet stored (waiting, being sent, or refused by validation or the service). */
  dirty: boolean;
}

export class DetailsAutosave {
  private values: DetailsValues;
  private stored: DetailsValues;
  private status: SaveStatus = 'idle';
  private errors: DetailsAutosaveState['errors'] = {};
  private timer: ReturnType<typeof setTimeout> | null = null;
  private inFlight = false;
  /** A save was asked for while another was on its way. */
  private again = false;
  private disposed = false;

  constructor(
    initial: DetailsValues,
    private readonly options: DetailsAutosaveOptions,
  ) {
    this.values = { ...initial };
    this.stored = { ...initial };
  }

  getState(): DetailsAutosaveState {
    return {
      values: this.values,
      stored: this.stored,
      status: this.status,
      errors: this.errors,
      dirty: !sameDetails(this.values, this.stored),
    };
  }

  /** A field changed; `immediate` saves at once (the type selector), else after the delay. */
  edit(patch: Partial<DetailsValues>, immediate = false): void {
    if (this.disposed) return;
    this.values = { ...this.values, ...patch };
    this.clearTimer();
    if (immediate) void this.saveNow();
    else
      this.timer = setTimeout(
        () => void this.saveNow(),
        this.options.delayMs ?? DETAILS_SAVE_DELAY_MS,
      );
    this.emit();
  }

  /** Fresh data from the service; taken only while the form holds no changes of its own. */
  receive(fresh: DetailsValues): void {
    if (this.disposed) return;
    if (!sameDetails(this.values, this.stored) || this.inFlight || this.timer) return;
    if (sameDetails(fresh, this.stored)) return;
    this.values = { ...fresh };
    this.stored = { ...fresh };
    this.emit();
  }

  /** The page is shown (again, when a development double mount undid it). */
  resume(): void {
    this.disposed = false;
  }

  /** Leaving the page: a waiting save is dropped. */
  dispose(): void {
    this.clearTimer();
    this.disposed = true;
  }

  async saveNow(): Promise<void> {
    this.clearTimer();
    if (this.disposed) return;
    if (this.inFlight) {
      this.again = true;
      return;
    }
    const sent = { ...this.values };
    const errors = this.options.validate(sent);
    this.errors = errors;
    if (Object.keys(errors).length > 0) {
      this.emit();
      return;
    }
    this.inFlight = true;
    this.status = 'saving';
    this.emit();
    try {
      const returned = await this.options.save(sent);
      if (this.disposed) return;
      this.stored = { ...returned };
      this.values = mergeSaved(sent, this.values, returned);
      this.status = 'saved';
    } catch (error) {
      if (this.disposed) return;
      this.status = 'failed';
      this.options.onFailure?.(error);
    } finally {
      this.inFlight = false;
    }
    this.emit();
    if (this.again) {
      this.again = false;
      // Changes typed during the save go out once it is done (unless a timer is already set).
      if (!this.timer && !sameDetails(this.values, this.stored)) void this.saveNow();
    }
  }

  private clearTimer() {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
  }

  private emit() {
    this.options.onChange(this.getState());
  }
}
