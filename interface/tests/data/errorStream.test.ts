// What a failed call leaves on the host's standard error, through the real
// CLI process: a line for a bridge's command, none for the host's own.
import { describe, expect, it, vi } from "vitest";
import { invokeCommand } from "../../src/data";
import { useRealBridge } from "../support/useRealBridge";

const bridge = useRealBridge();

describe("the host's standard error", () => {
  it("holds no line for a failed reveal_path, and one for a refused bridge command", async () => {
    await expect(invokeCommand("reveal_path", { path: "a\u0000b" })).rejects.toBe("nul byte found in provided data");
    await expect(invokeCommand("reveal_path", {})).rejects.toMatch(/^invalid args `path`/);
    // Lines are written in the order the calls are answered: once the later
    // call's line is there, any line of the earlier ones would be too.
    await expect(invokeCommand("plugin:sql|close", {})).rejects.toBe("Command plugin:sql|close not allowed by ACL");
    await vi.waitFor(() => {
      expect(bridge().stderr()).toContain(
        "tarnwick: plugin:sql|close failed: Command plugin:sql|close not allowed by ACL\n",
      );
    });
    expect(bridge().stderr()).not.toContain("reveal_path");
  });
});
