// Fields where the keyboard edits text: there, Ctrl+A and its kind keep their meaning of the text.

const textInputTypes = new Set(['text', 'search', 'email', 'url', 'tel', 'password', 'number']);

export function isTextField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable || target instanceof HTMLTextAreaElement) return true;
  return target instanceof HTMLInputElement && textInputTypes.has(target.type);
}
