export { WorkspacesPage as WorkspacesSettingsView } from '@/settings/workspaces/WorkspacesPage';
