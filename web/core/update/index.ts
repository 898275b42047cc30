export {
  announceUpdate,
  checkForUpdate,
  installUpdate,
  useAvailableUpdate,
  INSTALL_WAIT_MS,
  UPDATE_CHECK_INTERVAL_MS,
  type AvailableUpdate,
} from './updates';
export { useUpdateCheck } from './useUpdateCheck';
export { UpdateIndicator } from './UpdateIndicator';
