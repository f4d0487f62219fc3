// Byte amounts and rates as short texts. Offers `format_rate` (a value in a unit: "B/s", "%",
// "1/min" or any other) and `format_bytes`.

import { fixed, one_decimal, whole } from "./decimals";

const RATE_UNITS = ["B/s", "kB/s", "MB/s", "GB/s"];
const BYTE_UNITS = ["B", "kB", "MB", "GB"];

// Base 1000, at most three steps up; below 1000 no decimals, above one.
function scaled(value: number, units: readonly string[]): string {
  let v = Number.isNaN(value) || value < 0 ? 0 : value;
  if (v < 1000) return `${whole(v)} ${units[0]}`;
  let step = 0;
  while (step < 3 && v >= 1000) {
    v /= 1000;
    step++;
  }
  return `${one_decimal(v)} ${units[step]}`;
}

export function format_rate(value: number, unit: string): string {
  switch (unit) {
    case "B/s":
      return scaled(value, RATE_UNITS);
    case "%":
      return `${whole(value)} %`;
    case "1/min":
      return whole(value);
    default:
      return value >= 100 ? whole(value) : value >= 10 ? fixed(value, 1) : fixed(value, 2);
  }
}

export function format_bytes(value: number): string {
  return scaled(value, BYTE_UNITS);
}
