import { WelcomePage } from '@/detail/welcome/WelcomePage';

export function WelcomeView() {
  return <WelcomePage />;
}
