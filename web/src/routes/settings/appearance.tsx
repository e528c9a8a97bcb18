export { AppearancePage as AppearanceSettingsView } from '@/settings/AppearancePage';
