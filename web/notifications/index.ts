// Live notification stream, bell, inbox, preferences and staff broadcasts.
export const NOTIFICATIONS_ROOT = '/notifications';
