import { afterEach, beforeEach } from "vitest";
import { installRealBridge, type RealBridge, type RealBridgeOptions } from "./realBridge";

// Gives every test of the calling file a host process and database of its
// own; the returned function yields the current test's bridge.
export function useRealBridge(options?: RealBridgeOptions): () => RealBridge {
  let current: RealBridge | undefined;
  beforeEach(async () => {
    current = await installRealBridge(options);
  });
  afterEach(async () => {
    await current?.close();
    current = undefined;
  });
  return () => {
    if (!current) {
      throw new Error("the real bridge is installed only while a test runs");
    }
    return current;
  };
}

// A fixed instant well before any test runs, in CURRENT_TIMESTAMP's form.
export const LONG_AGO = "2001-02-03 04:05:06";

export const TIMESTAMP = /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/;
