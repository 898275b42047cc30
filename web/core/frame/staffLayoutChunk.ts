import { lazyChunk } from '../lazyScreen';

// The staff layout (side bar, sheet, breadcrumbs, tooltips) is a chunk of its own: a learner's
// frame never loads it. The app fetches it ahead as soon as it knows the user is staff.
export const loadStaffLayout = lazyChunk(() => import('./StaffLayout'));
