import { useParams } from '@tanstack/react-router';
import { ProjectOverview } from '@/detail/components/ProjectOverview';

export function ProjectOverviewView() {
  const { projectId } = useParams({ from: '/project/$projectId' });
  return <ProjectOverview projectId={projectId} />;
}
