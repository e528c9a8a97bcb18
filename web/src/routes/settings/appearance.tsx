export { AppearancePage as AppearanceSettingsView } from '@/settings/components/AppearancePage';
