// Numbers written with a fixed count of decimals, "." as the separator. Offers `fixed`,
// `one_decimal` and `whole`. Halves round away from zero as far as the double holds them
// (toFixed's rule); large values are written out in digits, never in exponent form.

export function fixed(value: number, decimals: number): string {
  if (Number.isNaN(value)) return "NaN";
  if (!Number.isFinite(value)) return value > 0 ? "inf" : "-inf";
  if (Math.abs(value) < 1e21) return value.toFixed(decimals);
  // Doubles this large are whole numbers: every digit of the exact value, then the zeros.
  const digits = BigInt(value).toString();
  return decimals > 0 ? `${digits}.${"0".repeat(decimals)}` : digits;
}

export const one_decimal = (value: number): string => fixed(value, 1);
export const whole = (value: number): string => fixed(value, 0);
