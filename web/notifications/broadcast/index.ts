export { BroadcastPage } from './BroadcastPage';
export { AutomaticNotificationsPage } from './AutomaticNotificationsPage';
// The notification centre embeds these in its dialog and its sections.
export { BroadcastForm, broadcastKeys, type BroadcastFormProps } from './BroadcastForm';
export { AutomaticNotifications } from './AutomaticNotifications';
export { SentList } from './SentList';
export { useSender, type Sender } from './sender';
