export { ProjectsListPage as ProjectsSettingsView } from '@/settings/components/projects/ProjectsListPage';
