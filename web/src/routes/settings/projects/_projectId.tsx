import { useParams } from '@tanstack/react-router';
import { ProjectSettingsPage } from '@/settings/components/project/ProjectSettingsPage';

export function ProjectSettingsView() {
  const { projectId } = useParams({ from: '/settings/projects/$projectId' });
  return <ProjectSettingsPage key={projectId} projectId={projectId} />;
}
