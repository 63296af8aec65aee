// The server's answers that mean the ticket is gone and only a new sign-in helps.
const EXPIRY_TEXTS = [
  "Your session has expired, please login again.",
  "Your session was logged out, please login again.",
  "Perforce password (P4PASSWD) invalid or unset.",
];

export function isSessionExpiry(text: string | null | undefined): boolean {
  return EXPIRY_TEXTS.some((expiry) => (text ?? "").includes(expiry));
}
