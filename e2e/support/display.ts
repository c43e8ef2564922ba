// Whether the caller's own X display works; the run starts an Xvfb of its
// own (programs.mjs) when it does not.
import net from "node:net";

// ":N" or ":N.S" on this machine, when its socket takes a connection.
export async function displayIsUsable(display: string | undefined): Promise<boolean> {
  const match = display?.match(/^:(\d+)(\.\d+)?$/);
  if (!match) return false;
  return new Promise((resolve) => {
    const socket = net.connect(`/tmp/.X11-unix/X${match[1]}`);
    socket.once("connect", () => {
      socket.destroy();
      resolve(true);
    });
    socket.once("error", () => resolve(false));
  });
}
