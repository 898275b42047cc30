export { BroadcastPage } from './BroadcastPage';
export { AutomaticNotificationsPage } from './AutomaticNotificationsPage';
