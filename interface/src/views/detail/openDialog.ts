import { invokeCommand } from "../../data";

export interface DialogFilter {
  name: string;
  // Extensions without the leading dot.
  extensions: string[];
}

// The part of the picker's options that this interface fills in.
export interface OpenDialogOptions {
  multiple?: boolean;
  directory?: boolean;
  filters?: DialogFilter[];
}

// null when the user cancelled, one path for a single choice, a list for a multiple one.
export type OpenDialogAnswer = string | string[] | null;

// The interface's one call of the native file and folder picker. Failures are
// left to the caller, like every other bridge call of the screens.
export function openDialog(options: OpenDialogOptions = {}): Promise<OpenDialogAnswer> {
  return invokeCommand<OpenDialogAnswer>("plugin:dialog|open", { options: Object.freeze(options) });
}
