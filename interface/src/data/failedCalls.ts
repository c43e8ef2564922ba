// Every call the host refused or failed passes through the bridge client,
// so this is where the page learns of it, whichever screen made the call.
// The call's promise is still rejected as before: nothing here handles the
// failure, it only makes it known to whoever shows it.

export interface FailedCall {
  // The command key, such as "plugin:sql|select".
  command: string;
  // The host's error text as it came.
  text: string;
}

export type FailedCallListener = (failure: FailedCall) => void;

const listeners = new Set<FailedCallListener>();

export function reportFailedCall(command: string, reason: unknown): void {
  const failure = { command, text: typeof reason === "string" ? reason : String(reason) };
  for (const listener of listeners) listener(failure);
}

// Returns the function that stops listening.
export function onFailedCall(listener: FailedCallListener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
