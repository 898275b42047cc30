export { StaffHome } from './StaffHome';
