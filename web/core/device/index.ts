export { getDeviceId } from './deviceId';
export { lookupLocation, LOCATION_TIMEOUT_MS } from './location';
export { buildDeviceBlock } from './deviceBlock';
