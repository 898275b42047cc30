// The staff queue of learners' requests; its own chunk.
export { RequestsPage } from './RequestsPage';
