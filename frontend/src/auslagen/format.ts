// How the expenses screen writes amounts and months. Pure functions: data in, text out.

const MONTH_NAMES: Readonly<Record<string, string>> = {
  "01": "Januar",
  "02": "Februar",
  "03": "März",
  "04": "April",
  "05": "Mai",
  "06": "Juni",
  "07": "Juli",
  "08": "August",
  "09": "September",
  "10": "Oktober",
  "11": "November",
  "12": "Dezember",
};

/** The German name of a month "01" to "12"; "—" for any other text. */
export function month_name(monat: string): string {
  return Object.hasOwn(MONTH_NAMES, monat) ? MONTH_NAMES[monat] : "—";
}

/** "September 2026". */
export function month_title(jahr: number, monat: string): string {
  return `${month_name(monat)} ${jahr}`;
}

/** Two decimals, a blank and "€", every "." a ","; no thousands separator: 1234.5 is "1234,50 €". */
export function format_euro(amount: number): string {
  return `${amount.toFixed(2)} €`.replaceAll(".", ",");
}
