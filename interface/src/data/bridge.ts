import type { InvokeArgs, InvokeOptions } from "./bridgeTypes";
import { reportFailedCall } from "./failedCalls";

// The only code of the interface that touches the page bridge, and the one
// place that asks the host's yes/no question.

// A rejection is reported on a branch of its own, before the caller hears of
// it, and stays the caller's to handle.
function reportingFailure<T>(command: string, answer: Promise<T>): Promise<T> {
  void answer.then(undefined, (reason: unknown) => {
    reportFailedCall(command, reason);
  });
  return answer;
}

// The promise is the bridge's own: it carries the host's answer or rejects
// with the host's error text, unwrapped and untranslated.
export function invokeCommand<T = unknown>(
  command: string,
  args: InvokeArgs = {},
  options?: InvokeOptions,
): Promise<T> {
  return reportingFailure(command, window.__TARNWICK_BRIDGE__.invoke(command, args, options) as Promise<T>);
}

// The page's confirm(), which the host's dialog script has replaced by the
// dialog bridge's question: it reaches the bridge past invokeCommand, so its
// failure is reported here, under the command it sends, like any other call.
export function askQuestion(message: string): Promise<unknown> {
  return reportingFailure("plugin:dialog|confirm", window.confirm(message));
}

// Whether the host then serves the file is its decision, not ours.
export function toAssetUrl(path: string, protocol = "asset"): string {
  return window.__TARNWICK_BRIDGE__.convertFileSrc(path, protocol);
}
