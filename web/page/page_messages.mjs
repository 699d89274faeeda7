// The page's messages: the pipeline's own one line, whole, at the top of the page and under the
// field at fault, and the busy mark of work under way.
const $ = (selector) => document.querySelector(selector);

// Work that takes longer than this shows that it is under way.
const kBusyAfterMs = 150;

export function showError(error, fieldset = null, fields = []) {
  const message = String(error.message || error);
  const line = $('#error');
  line.textContent = message;
  line.hidden = false;
  if (!fieldset) return;
  clearFieldErrors(fieldset);
  // The command's messages name the flag at fault: the field of that flag shows it too.
  const field = fields.find((f) => new RegExp(`${f.flag}(?![\\w-])`).test(message));
  const control = field && fieldset.querySelector(`[data-option="${field.name}"]`);
  if (!control) return;
  control.setAttribute('aria-invalid', 'true');
  const note = document.createElement('small');
  note.className = 'field-error';
  note.id = `${field.name}-error`;
  note.textContent = message;
  control.setAttribute('aria-describedby', note.id);
  control.closest('label').append(note);
}

export function clearFieldErrors(fieldset) {
  for (const note of fieldset.querySelectorAll('.field-error')) note.remove();
  for (const control of fieldset.querySelectorAll('[aria-invalid]')) {
    control.removeAttribute('aria-invalid');
    control.removeAttribute('aria-describedby');
  }
}

export function clearError() {
  $('#error').hidden = true;
}

// Marks element busy once work has run kBusyAfterMs; the returned function ends it.
export function busy(element, status = null, text = '') {
  const timer = setTimeout(() => {
    element.setAttribute('aria-busy', 'true');
    if (status) status.textContent = text;
  }, kBusyAfterMs);
  return () => {
    clearTimeout(timer);
    element.removeAttribute('aria-busy');
  };
}
