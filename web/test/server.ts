import { setupServer } from 'msw/node';

/** The HTTP fake every page test shares; each test installs its own handlers. */
export const server = setupServer();

export const API = 'http://127.0.0.1:3006/api/v1';
