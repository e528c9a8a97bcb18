export { SettingsLayout } from '@/settings/SettingsLayout';
