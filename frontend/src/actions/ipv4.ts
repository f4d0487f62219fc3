// The address check of the host form. Offers `is_ipv4`: four dot-separated decimal parts from
// 0 to 255, digits only, leading zeros and one leading plus sign allowed.

const PART = /^\+?[0-9]+$/;

export function is_ipv4(text: string): boolean {
  const parts = text.split(".");
  return parts.length === 4 && parts.every((p) => PART.test(p) && Number(p) <= 255);
}
