// The page's option fields: read and set as the command's options are typed, fields added for
// options the page has no control for, the defaults a plan resolved shown in the empty ones, and
// changes passed on as the typing pauses.

// Typing in a text field renders once it pauses this long, not at every key.
const kTypingPauseMs = 400;

// The options of a panel; fields that do not apply to the renderer chosen are left out (they
// are disabled, and the command line leaves them out too).
export function optionsIn(panel) {
  const options = {};
  for (const control of panel.querySelectorAll('[data-option]')) {
    if (control.disabled) continue;
    options[control.dataset.option] = control.type === 'checkbox' ? control.checked : control.value;
  }
  return options;
}

export function setOptions(panel, options) {
  for (const control of panel.querySelectorAll('[data-option]')) {
    const value = options[control.dataset.option];
    if (value === undefined) continue;
    if (control.type === 'checkbox') control.checked = Boolean(value);
    else control.value = value;
  }
}

// Options of the pipeline the page has no control for yet get a plain one, so a new option of
// the command shows here without a change to the page.
export function addMissingControls(panel, fieldset, fields) {
  for (const field of fields) {
    if (panel.querySelector(`[data-option="${field.name}"]`)) continue;
    const label = document.createElement('label');
    const control = document.createElement('input');
    control.dataset.option = field.name;
    control.type = field.kind === 'switch' ? 'checkbox' : 'text';
    label.className = field.kind === 'switch' ? 'check' : '';
    label.append(field.kind === 'switch' ? control : field.flag, ' ');
    label.append(field.kind === 'switch' ? field.flag : control);
    fieldset.append(label);
  }
}

// The values the plan resolved, shown in the fields left empty.
export function showResolved(panel, plan) {
  for (const control of panel.querySelectorAll('[data-option]')) {
    const value = plan[control.dataset.option];
    if (value === undefined || control.type === 'checkbox') continue;
    if (control.tagName === 'SELECT') control.options[0].textContent = `default: ${value}`;
    else control.placeholder = String(value);
  }
}

// Changes to a panel's options: choices at once, typing once it pauses (or on Enter / leaving
// the field), so that a half-typed value does not flash errors.
export function onOptionsChange(panel, run) {
  // data-typing marks a change still waiting for its pause: the work it asks for is to come.
  let timer = null;
  const now = () => {
    clearTimeout(timer);
    delete panel.dataset.typing;
    run();
  };
  panel.addEventListener('input', (event) => {
    if (!event.target.dataset.option) return;
    if (event.target.type !== 'text') return now();
    clearTimeout(timer);
    panel.dataset.typing = '';
    timer = setTimeout(now, kTypingPauseMs);
  });
  panel.addEventListener('change', (event) => {
    if (event.target.dataset.option && event.target.type === 'text') now();
  });
}
