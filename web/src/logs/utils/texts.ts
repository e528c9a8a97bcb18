// The filter page's fixed texts.
export const loadingFilterText = 'Loading filter...';
export const loadingLogsText = 'Loading logs...';
export const noLogsText = 'No logs yet. Send some logs to this project.';
