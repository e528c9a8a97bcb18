export const zoomMin = 0.5;
export const zoomMax = 2;
const zoomStep = 0.1;

export type ZoomAction = 'zoom-in' | 'zoom-out' | 'zoom-reset';

// Steps are not rounded: 1.1 + 0.1 is stored as the double it gives.
export function nextZoom(current: number, action: ZoomAction): number {
  switch (action) {
    case 'zoom-in':
      return Math.min(current + zoomStep, zoomMax);
    case 'zoom-out':
      return Math.max(current - zoomStep, zoomMin);
    case 'zoom-reset':
      return 1;
  }
}

// The shortest decimal text that reads back as the same double ('1.1', '1').
export function zoomText(factor: number): string {
  return String(factor);
}

// The factor the page shows, read back from the root element; 1 when none is applied.
export function appliedZoom(root: HTMLElement = document.documentElement): number {
  const factor = Number.parseFloat(root.style.getPropertyValue('zoom'));
  return Number.isFinite(factor) && factor > 0 ? factor : 1;
}

export function applyZoom(text: string, root: HTMLElement = document.documentElement): void {
  root.style.setProperty('zoom', text);
}
