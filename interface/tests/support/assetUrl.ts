// What the host's page-bridge script makes of a local path: the whole path
// percent-encoded as one URI component behind the protocol's private host.
export function hostAssetUrl(path: string, protocol: string): string {
  return `${protocol}://localhost/${encodeURIComponent(path)}`;
}
