import type { InvokeArgs } from "../../src/data/bridgeTypes";

// One command as it reached the host: the arguments after the JSON trip,
// so a missing value shows as a missing key and NaN as null.
export interface BridgeCall {
  cmd: string;
  args: InvokeArgs;
}

export function asSent(args: InvokeArgs | undefined): InvokeArgs {
  return JSON.parse(JSON.stringify(args ?? {})) as InvokeArgs;
}
