// The question editor's side of the model (option rows, field checks, conversion to and from
// the service's input), shared by the question bank and the test editor's quick creation.
export * from './options';
export * from './validation';
export * from './input';
