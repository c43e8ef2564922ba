import { afterEach, beforeEach, vi } from "vitest";
import { nextTick } from "vue";
import { present } from "./present";

// Animation frames that come only when a test draws one, and messages posted
// through a MessageChannel that are handled only when it delivers them, so a
// test sees each step of work that waits for a rendered frame. Installed for
// each test of the calling file (or block).
export interface HeldFrames {
  // Runs the frame callbacks due now.
  runFrame(): Promise<void>;
  // Delivers the messages posted so far, and those they post in turn.
  deliverMessages(): Promise<void>;
  // Delivers the oldest message posted.
  deliverOne(): Promise<void>;
  // Frame callbacks plus messages still waiting.
  pending(): number;
}

export function useHeldFrames(): HeldFrames {
  let frames = new Map<number, FrameRequestCallback>();
  let lastFrame = 0;
  let messages: (() => void)[] = [];
  class HeldChannel {
    port1 = { onmessage: null as null | (() => void), close: () => (this.port1.onmessage = null) };
    port2 = { postMessage: () => messages.push(() => this.port1.onmessage?.()) };
  }
  beforeEach(() => {
    frames = new Map();
    messages = [];
    vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => {
      frames.set(++lastFrame, callback);
      return lastFrame;
    });
    vi.stubGlobal("cancelAnimationFrame", (id: number) => frames.delete(id));
    vi.stubGlobal("MessageChannel", HeldChannel);
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });
  return {
    async runFrame() {
      const due = [...frames.values()];
      frames.clear();
      for (const callback of due) callback(performance.now());
      await nextTick();
    },
    async deliverMessages() {
      while (messages.length > 0) present(messages.shift())();
      await nextTick();
    },
    async deliverOne() {
      present(messages.shift(), "a posted message")();
      await nextTick();
    },
    pending: () => frames.size + messages.length,
  };
}
