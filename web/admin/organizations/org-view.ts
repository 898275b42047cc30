// What other administration screens embed: the organization view of the settings tab, and the
// organization creation card of the account and organization creation page.
export { OrgView } from './OrgView';
export { CreateOrganizationCard } from './CreateOrganizationForm';
export { OwnerPicker, type OwnerPickerProps } from './OwnerPicker';
