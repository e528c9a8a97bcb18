import { AboutPage } from '@/about/AboutPage';

export function AboutSettingsView() {
  return <AboutPage />;
}
