export { NotificationCenterPage } from './NotificationCenterPage';
