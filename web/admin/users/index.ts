export { UserListPage } from './UserListPage';
export { UserPage } from './UserPage';
export { CreateAccountPage } from './CreateAccountPage';
