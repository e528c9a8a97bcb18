export { SettingsLayout } from '@/settings/components/SettingsLayout';
