import { afterEach, describe, expect, test } from "vitest";
import { fixed, one_decimal } from "../src/format/decimals";
import { format_bytes, format_rate } from "../src/format/rate";
import { axis_time_text, format_duration, relative_time } from "../src/format/time";
import { Language } from "../src/i18n/language";
import { set_language } from "../src/i18n/language";

describe("format_rate", () => {
  const cases: [number, string, string][] = [
    [0, "B/s", "0 B/s"],
    [999.4, "B/s", "999 B/s"],
    [999.6, "B/s", "1000 B/s"],
    [1000, "B/s", "1.0 kB/s"],
    [1500, "B/s", "1.5 kB/s"],
    [1_000_000, "B/s", "1.0 MB/s"],
    [2.5e9, "B/s", "2.5 GB/s"],
    [4.2e12, "B/s", "4200.0 GB/s"],
    [-5, "B/s", "0 B/s"],
    [NaN, "B/s", "0 B/s"],
    [42.4, "%", "42 %"],
    [120, "%", "120 %"],
    [17.6, "1/min", "18"],
    [12.345, "", "12.3"],
    [7, "", "7.00"],
    [250, "", "250"],
    [99.96, "", "100.0"],
    [0, "", "0.00"],
    [3, "Grad", "3.00"],
  ];
  test.each(cases)("%s %s gives %s", (value, unit, text) => {
    expect(format_rate(value, unit)).toBe(text);
  });
});

describe("format_bytes", () => {
  const cases: [number, string][] = [
    [0, "0 B"],
    [999, "999 B"],
    [1000, "1.0 kB"],
    [123_456_789, "123.5 MB"],
    [3.2e9, "3.2 GB"],
    [2e15, "2000000.0 GB"],
    [-1, "0 B"],
    [NaN, "0 B"],
  ];
  test.each(cases)("%s gives %s", (value, text) => {
    expect(format_bytes(value)).toBe(text);
  });
});

test("fixed decimals never fall into exponent form", () => {
  expect([fixed(1e21, 1), fixed(1.5e22, 0), fixed(-1e21, 1), fixed(Infinity, 1), fixed(NaN, 0)]).toEqual([
    "1000000000000000000000.0",
    "15000000000000000000000",
    "-1000000000000000000000.0",
    "inf",
    "NaN",
  ]);
});

describe("format_duration", () => {
  const cases: [bigint, string][] = [
    [0n, "0s"],
    [42n, "42s"],
    [60n, "1m 00s"],
    [307n, "5m 07s"],
    [3600n, "1h 00m 00s"],
    [11109n, "3h 05m 09s"],
    [86400n, "1d 00h 00m 00s"],
    [93784n, "1d 02h 03m 04s"],
    [183845n, "2d 03h 04m 05s"],
    [18446744073709551615n, "213503982334601d 07h 00m 15s"],
  ];
  test.each(cases)("%s s gives %s", (s, text) => {
    expect(format_duration(s)).toBe(text);
  });
});

describe("axis_time_text", () => {
  const cases: [number, string][] = [
    [0, "jetzt"],
    [59, "vor 0 min"],
    [3599, "vor 59 min"],
    [3600, "vor 1 h"],
    [7200, "vor 2 h"],
    [5400, "vor 1.5 h"],
    [86400, "vor 24 h"],
  ];
  test.each(cases)("%s s gives %s", (s, text) => {
    expect(axis_time_text(s)).toBe(text);
  });
});

describe("relative_time", () => {
  afterEach(() => set_language(Language.German));
  const now = 1_700_000_000n;
  // t, future form, German text
  const cases: [bigint, boolean, string][] = [
    [0n, false, "—"],
    [-5n, true, "—"],
    [now, false, "gerade"],
    [now + 10n, false, "gerade"],
    [now - 90n, false, "vor 1m 30s"],
    [now + 1n, true, "in 1s"],
    [now, true, "jetzt"],
    [now - 3n, true, "jetzt"],
    [9223372036854775807n, true, "in 106751991147624d 17h 16m 47s"],
  ];
  test.each(cases)("%s (future %s) gives %s", (t, future, text) => {
    expect(relative_time(t, now, future)).toBe(text);
  });

  test("a time against a zero now (a now written as 1.7e9) lies in the past or the future", () => {
    expect(relative_time(now, 0n)).toBe("gerade");
    expect(relative_time(now, 0n, true)).toBe("in 19675d 22h 13m 20s");
  });

  test("follows the page language", () => {
    set_language(Language.English);
    expect([relative_time(now - 5n, now), relative_time(now + 5n, now, true), relative_time(now, now)]).toEqual([
      "5s ago",
      "in 5s",
      "just now",
    ]);
  });
});

test("one decimal is written as toFixed writes it, halves and signs included", () => {
  const values = [0, -0, 0.05, 0.15, 0.25, 0.35, 4.35, 4.45, 1.005, -0.04, -0.05, -0.06, -4.35, 99.95, 199.95, 200, 999.94, 999.95,
    999.96, 1000, 1000.05, -999.95, 1e21, 5e-324, NaN, Infinity, -Infinity, 0.1 + 0.2, 2.675, 1234.5];
  let s = 7;
  const r = () => ((s = (s * 1664525 + 1013904223) >>> 0), s / 2 ** 32);
  for (let i = 0; i < 20_000; i++) {
    const v = (r() - 0.25) * 10 ** Math.floor(r() * 5);
    // values on a half of a tenth as written, and the doubles next to it
    const half = (Math.floor(r() * 20_000) + 0.5) / 10;
    values.push(v, half, half + half * Number.EPSILON, half - half * Number.EPSILON);
  }
  for (const v of values) expect(one_decimal(v), String(v)).toBe(fixed(v, 1));
});
