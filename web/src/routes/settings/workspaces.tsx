export { WorkspacesPage as WorkspacesSettingsView } from '@/settings/components/workspaces/WorkspacesPage';
