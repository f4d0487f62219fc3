// Order amounts arrive as whole cents; the page writes them the German way, without grouping.
// The arithmetic runs in big integers, so that no amount the readers let through is rounded.

function format_big(cents: bigint): string {
  const abs = cents < 0n ? -cents : cents;
  return `${cents < 0n ? "-" : ""}${abs / 100n},${String(abs % 100n).padStart(2, "0")}`;
}

/** "-" when negative, the whole euros of the absolute value, ",", then two digits of cents. */
export const format_cents = (cents: number): string => format_big(BigInt(cents));

/** The amount with its currency: "1234,56 €". */
export const format_euro = (cents: number): string => `${format_cents(cents)} €`;

/**
 * What a line's sale price starts as: its own when the service has one, else its purchase price
 * plus 15 %, the 15 % truncated toward zero.
 */
export function default_sale_price(einkaufspreis_cents: number, verkaufspreis_cents: number | undefined): string {
  if (verkaufspreis_cents !== undefined) return format_cents(verkaufspreis_cents);
  const base = BigInt(einkaufspreis_cents);
  return format_big(base + (base * 15n) / 100n);
}
