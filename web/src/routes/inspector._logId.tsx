import { useParams } from '@tanstack/react-router';
import { LogInspector } from '@/detail/components/LogInspector';
import { parseLogId } from '@/detail/utils/logIdSegment';

export function InspectorView() {
  const { logId } = useParams({ from: '/inspector/$logId' });
  return <LogInspector logId={parseLogId(logId)} />;
}
