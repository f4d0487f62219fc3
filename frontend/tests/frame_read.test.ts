import { describe, expect, test } from "vitest";
import {
  count_of,
  filled_text_of,
  flag_of,
  list_of,
  measure_of,
  member_of,
  text_of,
  texts_of,
  time_of,
} from "../src/gateway/frame_read";
import { MAX_DEPTH } from "../src/gateway/json/grammar";
import { parse_json } from "../src/gateway/json/reader";
import { JsonNumber, NumberKind } from "../src/gateway/json/value";

const record = (member: string) => parse_json(`{"v":${member}}`);

describe("frame member kinds", () => {
  // literal as the frame writes it; count, time, measure
  const numbers: [string, bigint, bigint, number][] = [
    ["30", 30n, 30n, 30],
    ["0", 0n, 0n, 0],
    ["30.0", 0n, 0n, 30],
    ["3e1", 0n, 0n, 30],
    ["1.7e9", 0n, 0n, 1.7e9],
    ["-5", 0n, -5n, -5],
    ["-0", 0n, 0n, -0],
    ["2.5", 0n, 0n, 2.5],
    // beyond 2^53 every digit stays
    ["9007199254740993", 9007199254740993n, 9007199254740993n, 9007199254740992],
    ["9223372036854775807", 9223372036854775807n, 9223372036854775807n, 9223372036854775807],
    ["9223372036854775808", 9223372036854775808n, 0n, 9223372036854775808],
    ["18446744073709551615", 18446744073709551615n, 0n, 18446744073709551615],
    ["18446744073709551616", 0n, 0n, 18446744073709551616],
    ["-9223372036854775808", 0n, -9223372036854775808n, -9223372036854775808],
    ["-9223372036854775809", 0n, 0n, -9223372036854775809],
    ['"30"', 0n, 0n, 0],
    ["true", 0n, 0n, 0],
    ["null", 0n, 0n, 0],
    ["[30]", 0n, 0n, 0],
  ];
  test.each(numbers)("%s reads as count %s, time %s, measure %s", (literal, count, time, measure) => {
    const r = record(literal);
    expect(count_of(r, "v")).toBe(count);
    expect(time_of(r, "v")).toBe(time);
    expect(measure_of(r, "v")).toBe(measure);
  });

  test("number kinds as written", () => {
    const kind = (literal: string) => (record(literal) as Map<string, JsonNumber>).get("v")!.kind;
    expect(["0", "7", "18446744073709551615"].map(kind)).toEqual([NumberKind.Unsigned, NumberKind.Unsigned, NumberKind.Unsigned]);
    expect(["-1", "-9223372036854775808"].map(kind)).toEqual([NumberKind.Negative, NumberKind.Negative]);
    expect(["-0", "0.0", "1E2", "1e-2", "18446744073709551616", "-9223372036854775809"].map(kind)).toEqual(Array(6).fill(NumberKind.Float));
  });

  // member, text, filled text, flag, list length
  const others: [string, string | undefined, string | undefined, boolean, number][] = [
    ['"x"', "x", "x", false, 0],
    ['""', "", undefined, false, 0],
    ["true", undefined, undefined, true, 0],
    ['"true"', "true", "true", false, 0],
    ["1", undefined, undefined, false, 0],
    ["[1,2]", undefined, undefined, false, 2],
    ["{}", undefined, undefined, false, 0],
  ];
  test.each(others)("%s as text, filled text, flag and list", (literal, text, filled, flag, length) => {
    const r = record(literal);
    expect(text_of(r, "v")).toBe(text);
    expect(filled_text_of(r, "v")).toBe(filled);
    expect(flag_of(r, "v")).toBe(flag);
    expect(list_of(r, "v")).toHaveLength(length);
  });

  test("a record that is no object answers every member as absent", () => {
    for (const r of [parse_json("[1]"), parse_json('"v"'), null, undefined]) {
      expect(member_of(r, "v")).toBeUndefined();
      expect(count_of(r, "v")).toBe(0n);
      expect(list_of(r, "v")).toEqual([]);
    }
  });

  test("only members the frame holds are found", () => {
    const r = parse_json('{"a":1}');
    for (const key of ["constructor", "__proto__", "toString", "hasOwnProperty", "size"]) {
      expect(member_of(r, key), key).toBeUndefined();
    }
    const own = parse_json('{"__proto__":"p","constructor":"c"}');
    expect([text_of(own, "__proto__"), text_of(own, "constructor")]).toEqual(["p", "c"]);
  });

  test("a list of texts skips other elements", () => {
    expect(texts_of(parse_json('{"gr":["a",1,null,"b",["c"]]}'), "gr")).toEqual(["a", "b"]);
  });
});

describe("parse_json", () => {
  const refused: [string, string][] = [
    ["empty", ""],
    ["a trailing comma", '{"a":1},'],
    ["a comma before the end", "[1,]"],
    ["a leading zero", "01"],
    ["a bare fraction", "1."],
    ["an empty exponent", "1e"],
    ["a plus sign", "+1"],
    ["single quotes", "'a'"],
    ["a raw line feed in a text", '"a\nb"'],
    ["an unknown escape", '"\\x"'],
    ["a short unicode escape", '"\\u12"'],
    ["a lone high surrogate escape", '"\\ud800"'],
    ["a lone low surrogate escape", '"\\udc00x"'],
    ["a high surrogate before no low one", '"\\ud800\\u0041"'],
    ["an unterminated text", '"abc'],
    ["an unquoted key", "{a:1}"],
    ["two values", "1 2"],
    ["too deep", "[".repeat(MAX_DEPTH + 1) + "]".repeat(MAX_DEPTH + 1)],
  ];
  test.each(refused)("refuses %s", (_name, text) => {
    expect(parse_json(text)).toBeUndefined();
  });

  test("reads what JSON.parse reads, escapes and blanks included", () => {
    const text = ' {"a" : [1, -2.5e3, true, false, null, "\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00x"], "b":{}, "c":[]}\t\r\n';
    const v = parse_json(text) as Map<string, unknown>;
    const a = v.get("a") as unknown[];
    expect(a.slice(2)).toEqual([true, false, null, JSON.parse(text).a[5]]);
    expect((a[1] as JsonNumber).value).toBe(-2500);
    expect(v.get("b")).toEqual(new Map());
    expect(v.get("c")).toEqual([]);
  });

  test("nesting up to the limit is read", () => {
    expect(parse_json("[".repeat(MAX_DEPTH) + "]".repeat(MAX_DEPTH))).toBeDefined();
  });

  test("a repeated key keeps its last value", () => {
    expect(text_of(parse_json('{"k":"a","k":"b"}'), "k")).toBe("b");
  });

  test("reads past a text of millions of characters", () => {
    const big = "x".repeat(12_000_000);
    const v = parse_json(`{"live":"\\"${big}\\"","iv":7}`);
    expect(count_of(v, "iv")).toBe(7n);
    expect(text_of(v, "live")).toHaveLength(12_000_002);
  });
});

test("every number's value is the one Number gives for its literal", () => {
  const literals = ["0", "-0", "0.0", "-0.0", "1.5", "0.001", "123456789012345", "1234567890123456", "9007199254740993",
    "0.1", "0.30000000000000004", "2.2250738585072014e-308", "1e400", "-1e-400", "12.345678901234567", "4.35", "1234567.891",
    "0.000000000000000000000123", "99999999999999.9", "999999999999999.9", "5e-324", "1.7976931348623157e308"];
  for (let i = 0; i < 2000; i++) {
    const v = (Math.sin(i) * 10 ** ((i % 40) - 20)).toPrecision((i % 17) + 1);
    literals.push(v, String(Math.round(Math.cos(i) * 1e6) / 10 ** (i % 9)));
  }
  for (const literal of literals) {
    const n = (parse_json(`[${literal}]`) as JsonNumber[])[0];
    expect(Object.is(n.value, Number(literal)), literal).toBe(true);
  }
});
