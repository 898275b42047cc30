export { Root, AppProviders, type AppRouter } from './Root';
export { appRoutes } from './routes';
