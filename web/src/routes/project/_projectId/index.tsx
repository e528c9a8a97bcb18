import { useParams } from '@tanstack/react-router';
import { ProjectOverview } from '@/detail/overview/ProjectOverview';

export function ProjectOverviewView() {
  const { projectId } = useParams({ from: '/project/$projectId' });
  return <ProjectOverview projectId={projectId} />;
}
