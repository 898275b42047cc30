// Input fields live with the endpoint declarations the page shares; what is left here is the
// service's own reading of them.
export { emailField } from '../../../web/core/contract/fields.js';

/** The device block of a sign-in as stored: absent or empty members become null. */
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
