import { call } from '../../core/api';
import {
  readApprovalSettings,
  readDevicePolicy,
  saveApprovalSettings,
  saveDevicePolicy,
} from '../../core/contract/settings';
import type { approvalBody } from './rules';

export const settingsKeys = {
  approval: ['admin', 'settings', 'approval'] as const,
  devices: ['admin', 'settings', 'device-policy'] as const,
};

export const fetchApproval = (signal?: AbortSignal) => call(readApprovalSettings, { signal });
export const storeApproval = (body: ReturnType<typeof approvalBody>) =>
  call(saveApprovalSettings, { body });
export const fetchDevicePolicy = (signal?: AbortSignal) => call(readDevicePolicy, { signal });
export const storeDevicePolicy = (maxConcurrentDevices: number) =>
  call(saveDevicePolicy, { body: { maxConcurrentDevices } });
