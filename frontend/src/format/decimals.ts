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

// The texts of the tenths written so far, by tenths: charts write thousands of y values a frame,
// nearly all within a few hundred units, and a lookup is far quicker than toFixed.
const TENTHS: string[] = [];

/** `fixed(value, 1)`. */
export function one_decimal(value: number): string {
  const a = value < 0 ? -value : value;
  if (a < 1000) {
    // a * 10 is within 2e-13 of the exact tenths: only a fraction near one half can round
    // differently from toFixed, which rounds the exact value (a tie upwards)
    const t = a * 10;
    const below = Math.floor(t);
    const fraction = t - below;
    if (fraction < 0.499999999 || fraction > 0.500000001) {
      const n = fraction > 0.5 ? below + 1 : below;
      let text = TENTHS[n];
      if (text === undefined) TENTHS[n] = text = `${(n - (n % 10)) / 10}.${n % 10}`;
      return value < 0 ? `-${text}` : text;
    }
  }
  return fixed(value, 1);
}
export const whole = (value: number): string => fixed(value, 0);
