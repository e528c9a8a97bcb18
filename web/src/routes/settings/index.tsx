import { Navigate } from '@tanstack/react-router';

export function SettingsIndexView() {
  return <Navigate to="/settings/workspaces" replace />;
}
