/** Success answers carry their payload under `data`. */
export interface Envelope<T> {
  data: T;
}

export function envelope<T>(data: T): Envelope<T> {
  return { data };
}
