export { ProjectsListPage as ProjectsSettingsView } from '@/settings/projects/ProjectsListPage';
