export { DataPage as DataSettingsView } from '@/settings/components/DataPage';
