export { OrgView } from './OrgView';
