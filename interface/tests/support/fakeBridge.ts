import type { InvokeArgs, InvokeOptions, PageBridge } from "../../src/data/bridgeTypes";
import { resetDatabaseHandleForTests } from "../../src/data/database";
import { hostAssetUrl } from "./assetUrl";
import { asSent, type BridgeCall } from "./bridgeCall";

// A call the test settles itself, so it can hold answers back and decide
// what overlaps what.
export interface FakeCall extends BridgeCall {
  options: InvokeOptions | undefined;
  resolve(answer: unknown): void;
  reject(errorText: string): void;
}

export interface FakeBridge {
  calls: FakeCall[];
  // What convertFileSrc was handed, in order.
  conversions: { path: string; protocol: string }[];
  uninstall(): void;
}

// Installs a page bridge that answers nothing by itself; the data store's
// shared handle is reset so each test starts as a freshly loaded page.
export function installFakeBridge(): FakeBridge {
  const calls: FakeCall[] = [];
  const conversions: { path: string; protocol: string }[] = [];
  const bridge: PageBridge = {
    invoke(command: string, args: InvokeArgs, options?: InvokeOptions) {
      return new Promise((resolve, reject) => {
        calls.push({ cmd: command, args: asSent(args), options, resolve, reject });
      });
    },
    convertFileSrc(path: string, protocol: string) {
      conversions.push({ path, protocol });
      return hostAssetUrl(path, protocol);
    },
  };
  resetDatabaseHandleForTests();
  window.__TARNWICK_BRIDGE__ = bridge;
  return {
    calls,
    conversions,
    uninstall() {
      Reflect.deleteProperty(window, "__TARNWICK_BRIDGE__");
      resetDatabaseHandleForTests();
    },
  };
}

// Lets every promise continuation that is ready run, so the calls a step
// makes have reached the bridge before the test looks.
export function settle(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}
