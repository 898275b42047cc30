// Domain files (`exams.ts`, `learning.ts`, …) are imported directly by the feature that uses them,
// so a screen's chunk carries only the declarations it needs.
export * from './endpoint.js';
