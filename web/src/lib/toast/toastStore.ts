import { create } from 'zustand';

export type ToastSeverity = 'success' | 'error' | 'info' | 'warning';

export interface Toast {
  readonly id: string;
  readonly message: string;
  readonly severity: ToastSeverity;
}

interface ToastState {
  toasts: readonly Toast[];
  addToast: (message: string, severity: ToastSeverity) => void;
  removeToast: (id: string) => void;
}

// One per window (each window is a page of its own); nothing is kept beyond the page.
export const useToastStore = create<ToastState>()((set) => ({
  toasts: [],
  addToast: (message, severity) =>
    set((state) => ({ toasts: [...state.toasts, { id: crypto.randomUUID(), message, severity }] })),
  removeToast: (id) => set((state) => ({ toasts: state.toasts.filter((t) => t.id !== id) })),
}));

function adder(severity: ToastSeverity) {
  return (message: string) => useToastStore.getState().addToast(message, severity);
}

export const toast = {
  success: adder('success'),
  error: adder('error'),
  info: adder('info'),
  warning: adder('warning'),
};
