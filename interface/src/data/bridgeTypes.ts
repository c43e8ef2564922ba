// The object the host's page-bridge script defines in every page before any
// of our code runs, and what its dialog script replaces.

// Extra request headers for a call; handed to the bridge untouched.
export interface InvokeOptions {
  headers?: Record<string, string>;
}

export type InvokeArgs = Record<string, unknown>;

export interface PageBridge {
  // Settles with the host's answer, or rejects with its error text.
  invoke(command: string, args: InvokeArgs, options?: InvokeOptions): Promise<unknown>;
  // Turns a local path into a URL the web view loads through the host.
  convertFileSrc(path: string, protocol: string): string;
}

declare global {
  interface Window {
    __TARNWICK_BRIDGE__: PageBridge;
    // The host's dialog script puts the native yes/no question in place of
    // the page's own confirm(); it settles with the dialog bridge's answer or
    // rejects with its text. The interface asks through askQuestion, which
    // reports a failure as invokeCommand does.
    confirm(message?: string): Promise<unknown>;
  }
}
