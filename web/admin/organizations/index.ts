export { OrganizationListPage } from './OrganizationListPage';
export { OrganizationPage } from './OrganizationPage';
export { OrgPage } from './OrgPage';
