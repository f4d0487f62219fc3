// The month picker of the expenses overview. It starts at today's month and offers the year before
// today's, today's and the next, so that a new month can be opened in every year the program runs
// in, plus every year the history holds, so that an older month can be opened again from it.

/** Today's month as the picker names it: the year and the month's two digits. */
export function picker_start(today: Date): { year: number; monat: string } {
  return { year: today.getFullYear(), monat: String(today.getMonth() + 1).padStart(2, "0") };
}

/** The years offered, each once, in ascending order. */
export function picker_years(year: number, history: readonly { jahr: number }[]): number[] {
  const years = new Set([year - 1, year, year + 1, ...history.map((entry) => entry.jahr)]);
  return [...years].sort((a, b) => a - b);
}

/** The year select's value: an optional "+" and decimal digits that fit 32 bits, else `fallback`. */
export function picker_year_of(value: string, fallback: number): number {
  if (!/^\+?[0-9]+$/.test(value)) return fallback;
  const year = Number(value.replace(/^\+/, ""));
  return year <= 4294967295 ? year : fallback;
}
