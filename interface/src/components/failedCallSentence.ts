// What a failed call kept from happening, in the user's words; the host's own
// text follows it on the screen.
const kSentences = new Map<string, string>([
  ["plugin:sql|load", "The database could not be read."],
  ["plugin:sql|select", "The database could not be read."],
  ["plugin:sql|execute", "The database could not be read or changed."],
  ["plugin:dialog|open", "The file picker could not be shown."],
  ["plugin:dialog|confirm", "The question could not be asked."],
  ["reveal_path", "The file manager could not be opened."],
]);

export function failedCallSentence(command: string): string {
  return kSentences.get(command) ?? `The call ${command} failed.`;
}
