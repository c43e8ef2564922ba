import type { InvokeArgs, InvokeOptions } from "./bridgeTypes";
import { reportFailedCall } from "./failedCalls";

// The only code of the interface that touches the page bridge.

// The promise is the bridge's own: it carries the host's answer or rejects
// with the host's error text, unwrapped and untranslated. A rejection is
// reported on a branch of its own, before the caller hears of it, and stays
// the caller's to handle.
export function invokeCommand<T = unknown>(
  command: string,
  args: InvokeArgs = {},
  options?: InvokeOptions,
): Promise<T> {
  const answer = window.__TARNWICK_BRIDGE__.invoke(command, args, options);
  void answer.then(undefined, (reason: unknown) => {
    reportFailedCall(command, reason);
  });
  return answer as Promise<T>;
}

// Whether the host then serves the file is its decision, not ours.
export function toAssetUrl(path: string, protocol = "asset"): string {
  return window.__TARNWICK_BRIDGE__.convertFileSrc(path, protocol);
}
