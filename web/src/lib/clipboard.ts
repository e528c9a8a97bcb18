// Writes plain text to the system clipboard. A copy picked in a native menu reaches the page without a user
// gesture, which the asynchronous clipboard refuses; the copy command of a hidden text field, which the
// shell allows its pages, then writes it.

function copyThroughTextField(text: string): boolean {
  const field = document.createElement('textarea');
  field.value = text;
  field.setAttribute('readonly', '');
  field.style.position = 'fixed';
  field.style.opacity = '0';
  field.style.pointerEvents = 'none';
  const focused = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  document.body.appendChild(field);
  field.select();
  try {
    return document.execCommand('copy');
  } finally {
    field.remove();
    focused?.focus({ preventScroll: true });
  }
}

export async function writeClipboardText(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // Refused without a user gesture (or no clipboard API): the copy command.
    if (!copyThroughTextField(text)) throw new Error('The clipboard refused the text');
  }
}

/** The plain copy keys (Ctrl+C, Ctrl+Insert), which the web view's own copy command follows. */
function isCopyKey(event: KeyboardEvent): boolean {
  if (!event.ctrlKey || event.shiftKey || event.altKey || event.metaKey) return false;
  return event.key.toLowerCase() === 'c' || event.code === 'KeyC' || event.key === 'Insert';
}

/** Whether the copy command has text to copy: selected text of the page, or of the focused text field. */
export function hasTextToCopy(doc: Document): boolean {
  const field = doc.activeElement;
  if (field instanceof HTMLInputElement || field instanceof HTMLTextAreaElement) {
    // null for inputs that hold no text (a checkbox, a button).
    if (field.selectionStart !== null && field.selectionStart !== field.selectionEnd) return true;
  }
  const selection = doc.getSelection();
  return selection !== null && selection.type === 'Range' && selection.toString() !== '';
}

/**
 * With nothing selected, the copy keys leave the clipboard as it was: WebKitGTK's copy command replaces
 * the clipboard's content with an empty entry then (rows are copied with Ctrl+Shift+C).
 */
export function keepClipboardWithoutSelection(target: Window): void {
  target.addEventListener('keydown', (event) => {
    if (isCopyKey(event) && !hasTextToCopy(target.document)) event.preventDefault();
  });
}
