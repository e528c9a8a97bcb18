// Monospace text (times, ids, messages, JSON): the system's own monospace face, whichever platform has one.
export const monospaceFont = 'ui-monospace, "SF Mono", Menlo, "DejaVu Sans Mono", "Liberation Mono", monospace';
