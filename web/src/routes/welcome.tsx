import { WelcomePage } from '@/detail/components/WelcomePage';

export function WelcomeView() {
  return <WelcomePage />;
}
