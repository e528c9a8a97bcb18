export { IntegrationsPage as IntegrationsSettingsView } from '@/settings/components/IntegrationsPage';
