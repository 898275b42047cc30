import { z } from 'zod';

const deviceText = z.string().trim().max(200).nullish();

/** Device fields that accompany every sign-in. */
export const deviceFields = {
  deviceType: deviceText,
  deviceName: deviceText,
  deviceId: deviceText,
  location: deviceText,
};

export const emailField = z.string().trim().min(1).max(320);

export function deviceOf(body: {
  deviceType?: string | null | undefined;
  deviceName?: string | null | undefined;
  deviceId?: string | null | undefined;
  location?: string | null | undefined;
}) {
  return {
    deviceType: body.deviceType || null,
    deviceName: body.deviceName || null,
    deviceId: body.deviceId || null,
    location: body.location || null,
  };
}
