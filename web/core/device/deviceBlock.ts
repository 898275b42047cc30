import type { DeviceBlock } from '../session/types';
import { getDeviceId } from './deviceId';
import { lookupLocation } from './location';

/** The device block every sign-in sends. A failed location lookup never blocks it. */
export async function buildDeviceBlock(): Promise<DeviceBlock> {
  const [deviceId, location] = await Promise.all([getDeviceId(), lookupLocation()]);
  return { deviceType: 'desktop', deviceName: 'Lumora Learning Desktop', deviceId, location };
}
