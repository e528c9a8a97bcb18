import { AboutPage } from '@/about/components/AboutPage';

export function AboutSettingsView() {
  return <AboutPage />;
}
