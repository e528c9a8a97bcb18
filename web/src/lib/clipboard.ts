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
