import { describe, expect, test } from "vitest";
import { parse_menge } from "../../src/bestellungen/commands";
import { default_sale_price, format_cents, format_euro } from "../../src/bestellungen/money";
import { collect_positions } from "../../src/bestellungen/NewOrderForm";

describe("money", () => {
  test.each([
    [123456, "1234,56 €"],
    [7, "0,07 €"],
    [100, "1,00 €"],
    [0, "0,00 €"],
    [-5, "-0,05 €"],
    [-150, "-1,50 €"],
    [-123456, "-1234,56 €"],
  ])("%i cents read %s", (cents, shown) => {
    expect(format_euro(cents)).toBe(shown);
    expect(format_cents(cents)).toBe(shown.slice(0, -2));
  });

  test.each([
    [1000, undefined, "11,50"],
    [999, undefined, "11,48"],
    [-1000, undefined, "-11,50"],
    [-999, undefined, "-11,48"],
    [2000, undefined, "23,00"],
    [2000, 2599, "25,99"],
    [2000, 0, "0,00"],
    // Exact beyond the doubles' integers: 15 % of 2^53 - 1 truncated.
    [9007199254740991, undefined, "103582791429521,39"],
  ])("a line bought at %i cents with sale price %s starts at %s", (ek, vk, shown) => {
    expect(default_sale_price(ek, vk)).toBe(shown);
  });
});

describe("new order lines", () => {
  test.each([
    ["3", 3],
    ["-2", -2],
    ["+4", 4],
    ["007", 7],
    ["", 1],
    ["drei", 1],
    ["3,0", 1],
    ["1e3", 1],
    [" 3", 1],
    ["3 ", 1],
    ["+", 1],
    ["9223372036854775808", 1],
    ["9007199254740993", 1],
    ["9007199254740991", 9007199254740991],
  ])("the quantity typed %j is sent as %i", (typed, sent) => {
    expect(parse_menge(typed)).toBe(sent);
  });

  test("rows without an article are left out; every text goes as typed", () => {
    const rows = [
      { key: 0, artikel: "   ", menge: "5", einkaufspreis: "1" },
      { key: 1, artikel: " Maus ", menge: "x", einkaufspreis: "12,50" },
      { key: 2, artikel: "Kabel", menge: "2", einkaufspreis: "" },
    ];
    expect(collect_positions(rows)).toEqual([
      { artikel: " Maus ", menge: 1, einkaufspreis: "12,50" },
      { artikel: "Kabel", menge: 2, einkaufspreis: "" },
    ]);
  });
});
