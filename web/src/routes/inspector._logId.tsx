import { useParams } from '@tanstack/react-router';
import { LogInspector } from '@/detail/inspector/LogInspector';
import { parseLogId } from '@/detail/inspector/logIdSegment';

export function InspectorView() {
  const { logId } = useParams({ from: '/inspector/$logId' });
  return <LogInspector logId={parseLogId(logId)} />;
}
