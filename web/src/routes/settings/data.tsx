export { DataPage as DataSettingsView } from '@/settings/DataPage';
