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
