import { useParams, useSearch } from '@tanstack/react-router';
import { useFilterEditor } from '@/filters/hooks/useFilterEditor';
import { FilterPage } from '@/logs/components/FilterPage';

export function FilterView() {
  const { projectId, filterId } = useParams({ from: '/project/$projectId/$filterId' });
  const { edit } = useSearch({ from: '/project/$projectId/$filterId' });
  const editor = useFilterEditor({ projectId, filterId, startEditing: edit });
  return <FilterPage projectId={projectId} filterId={filterId} {...editor} />;
}
