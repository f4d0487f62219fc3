// The receipt amounts as the user types them and as the receipt fields show them. Amounts are
// typed the German way, with a decimal comma, or with a decimal point; either is read. Thousands
// separators are not: with them "1.234" could be a little over one euro or over a thousand, so an
// amount is digits with at most one separator and at most two digits (cents) after it, and
// anything else is refused rather than guessed.

const AMOUNT = /^-?(?:[0-9]+|[0-9]*[.,][0-9]{1,2})$/;

/** The amount a field holds: 0 when it is empty, none when it cannot be read without guessing. */
export function read_amount(typed: string): number | undefined {
  const text = typed.trim();
  if (text === "") return 0;
  return AMOUNT.test(text) ? Number(text.replace(",", ".")) : undefined;
}

/** An amount the way the field shows it: two decimals after a comma, "12,50". */
export const amount_text = (amount: number): string => amount.toFixed(2).replace(".", ",");
