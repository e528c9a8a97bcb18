export { IntegrationsPage as IntegrationsSettingsView } from '@/settings/IntegrationsPage';
