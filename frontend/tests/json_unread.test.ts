import { describe, expect, test } from "vitest";
import { read_gateway_state, StateReuse } from "../src/gateway/gateway_state";
import { list_of } from "../src/gateway/frame_read";
import { MAX_DEPTH } from "../src/gateway/json/grammar";
import { parse_json } from "../src/gateway/json/reader";
import { JsonReuse } from "../src/gateway/json/reuse";
import { member } from "../src/gateway/json/unread";
import { JsonNumber, UnreadValue, type JsonValue } from "../src/gateway/json/value";
import { HEAVY, make_frame } from "./fixtures/gateway_frame.mjs";
import { shape } from "./json_shape";

/** Whether the text reads the same left unread at `depth` as read whole: refused by both, or the same value. */
function reads_the_same(text: string, depth: number): void {
  const whole = parse_json(text);
  const unread = parse_json(text, undefined, depth);
  expect(unread === undefined, text.slice(0, 120)).toBe(whole === undefined);
  expect(shape(unread), text.slice(0, 120)).toEqual(shape(whole));
}

// Values inside a member that is left unread; each must be refused or read as a full read does.
const inner_values: [string, string][] = [
  ["a leading zero", "01"],
  ["a bare fraction", "1."],
  ["an empty exponent", "1e"],
  ["an exponent with a bare sign", "1e+"],
  ["a lone minus", "-"],
  ["a plus sign", "+1"],
  ["a raw line feed in a text", '"a\nb"'],
  ["a raw tab in a text", '"a\tb"'],
  ["an unknown escape", '"\\x"'],
  ["an escape at the end", '"\\'],
  ["a short unicode escape", '"\\u12"'],
  ["a unicode escape with no hex digit", '"\\u12g4"'],
  ["a lone high surrogate escape", '"\\ud800"'],
  ["a lone low surrogate escape", '"\\udc00x"'],
  ["a high surrogate before no low one", '"\\ud800\\u0041"'],
  ["an unterminated text", '"abc'],
  ["an unquoted key", "{a:1}"],
  ["a key without a value", '{"a"}'],
  ["a comma before the end of an object", '{"a":1,}'],
  ["a comma before the end of an array", "[1,]"],
  ["two values", "1 2"],
  ["a broken literal", "tru"],
  ["an empty element", "[,1]"],
  ["a missing bracket", '{"a":[1}'],
  ["every escape", '"\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00x"'],
  ["number forms", "[0, -0, 1.5, -2.5e3, 1E+2, 3e-7, 18446744073709551616, -9223372036854775809]"],
  ["literals and blanks", ' [ true , false , null , { } , [ ] ] '],
  ["a repeated key", '{"k":[1],"k":{"x":2}}'],
];

describe("a member left unread is refused or read exactly as a full read does", () => {
  const places: [string, (v: string) => string][] = [
    ["in a list of live", (v) => `{"live":{"now":5,"m":[1,${v},2]},"verlauf":{"series":[]}}`],
    ["in a record inside live", (v) => `{"live":{"m":{"x":{"y":${v}}}},"verlauf":{"series":[]}}`],
    ["as a member of live", (v) => `{"live":{"m":${v},"n":[1]},"verlauf":{"series":[]}}`],
    ["in the history", (v) => `{"verlauf":{"iv":60,"series":[{"key":"rx","label":"R","points":[${v}]}]}}`],
  ];
  for (const [place, frame] of places) {
    test.each(inner_values)(`${place}: %s`, (_name, value) => {
      const text = frame(value);
      reads_the_same(text, 2);
      expect(read_gateway_state(text) === undefined).toBe(parse_json(text) === undefined);
    });
  }

  test("the nesting limit counts the levels above an unread member", () => {
    for (const levels of [MAX_DEPTH - 3, MAX_DEPTH - 2, MAX_DEPTH - 1]) {
      const deep = "[".repeat(levels) + "]".repeat(levels);
      reads_the_same(`{"live":{"m":${deep}},"verlauf":{"series":[]}}`, 2);
    }
    expect(parse_json(`{"live":{"m":${"[".repeat(MAX_DEPTH - 1)}${"]".repeat(MAX_DEPTH - 1)}}}`, undefined, 2)).toBeUndefined();
  });
});

test("only containers that are members at that depth are left unread", () => {
  const read = parse_json('{"live":{"a":[1],"b":{"c":[2]},"n":3,"t":"x"},"list":[{"d":[4]}]}', undefined, 2) as Map<string, JsonValue>;
  const live = read.get("live") as Map<string, unknown>;
  expect(live.get("a")).toBeInstanceOf(UnreadValue);
  expect(live.get("b")).toBeInstanceOf(UnreadValue);
  expect([live.get("n")].map((n) => (n as JsonNumber).text)).toEqual(["3"]);
  expect(live.get("t")).toBe("x");
  // an array's elements are never left unread, nor what a built member holds
  expect(((read.get("list") as JsonValue[])[0] as Map<string, unknown>).get("d")).toEqual([expect.any(JsonNumber)]);
  const b = member(live as Map<string, JsonValue>, "b") as Map<string, unknown>;
  expect(b.get("c")).toEqual([expect.any(JsonNumber)]);
  expect(member(live as Map<string, JsonValue>, "b")).toBe(b);
});

// A small random JSON text; with `damage`, a few characters of it changed, dropped or doubled.
function random_text(seed: number, damage: boolean): string {
  let s = seed >>> 0;
  const r = () => ((s = (s * 1664525 + 1013904223) >>> 0), s / 2 ** 32);
  const pick = <T>(list: readonly T[]): T => list[Math.floor(r() * list.length)];
  const atoms = ["0", "-0", "7", "-12", "3.25", "1e3", "-4.5E-2", "18446744073709551615", "18446744073709551616", "true", "false", "null", '""', '"a b"', '"\\u00e4\\n"', '"\\ud83d\\ude00"', '"\\/"'];
  const value = (depth: number): string => {
    const k = r();
    if (depth > 4 || k < 0.45) return pick(atoms);
    const n = Math.floor(r() * 4);
    const items = Array.from({ length: n }, () => value(depth + 1));
    return k < 0.7 ? `[${items.join(",")}]` : `{${items.map((v, i) => `"${pick(["k", "m", "x"])}${i}":${v}`).join(", ")}}`;
  };
  let text = `{"live":{"now":1,"a":${value(2)},"b":${value(2)},"c":${value(1)}},"verlauf":{"series":${value(1)}}}`;
  if (damage) {
    const marks = ["", ",", "]", "}", '"', "\\", "\\u", "\\ud800", "-", ".", "e", "0", " ", ":", "\n"];
    for (let i = 0, n = 1 + Math.floor(r() * 2); i < n; i++) {
      const at = Math.floor(r() * text.length);
      const cut = r() < 0.5 ? 1 : 0;
      text = text.slice(0, at) + pick(marks) + text.slice(at + cut);
    }
  }
  return text;
}

test("random texts, whole and damaged, read the same left unread as read whole", () => {
  let refused = 0;
  for (let seed = 1; seed <= 3000; seed++) {
    const text = random_text(seed, seed % 3 !== 0);
    reads_the_same(text, 2);
    if (parse_json(text) === undefined) refused++;
  }
  // both kinds must occur in numbers for the comparison to mean anything
  expect(refused).toBeGreaterThan(500);
  expect(refused).toBeLessThan(2500);
});

describe("unread members in a stream of frames", () => {
  test("parts of a member that was built in the last frame are taken over, the others read anew", () => {
    const reuse = new JsonReuse();
    const frame = (c: number) => `{"live":{"kt":[{"c":1},{"c":${c}}],"shop":{"o":[1]}},"verlauf":{"series":[]}}`;
    const live = (v: JsonValue | undefined) => member(v as Map<string, JsonValue>, "live") as Map<string, JsonValue>;
    const a = parse_json(frame(1), reuse, 2);
    const kt_a = member(live(a), "kt") as JsonValue[];
    const b = parse_json(frame(2), reuse, 2);
    const kt_b = member(live(b), "kt") as JsonValue[];
    expect(kt_b[0]).toBe(kt_a[0]);
    expect(kt_b[1]).not.toBe(kt_a[1]);
    expect(shape(kt_b)).toEqual(shape(member(live(parse_json(frame(2))), "kt")));
    // a member written as before is taken over whole, built or not
    const c = parse_json(frame(2), reuse, 2);
    expect(member(live(c), "kt")).toBe(kt_b);
    expect(live(c).get("shop")).toBe(live(b).get("shop"));
  });

  test("frames read in turn, each using some members, read as each alone", () => {
    const reuse = new StateReuse();
    for (let tick = 0; tick < 12; tick++) {
      const text = JSON.stringify(make_frame({ clients: 30, tick: tick % 5 }));
      const streamed = read_gateway_state(text, reuse)!;
      const alone = read_gateway_state(text)!;
      // a view uses some members each frame; the others stay unread into the next frame
      for (const key of ["clients", "kt", "shop", "tk"].filter((_, i) => (tick + i) % 3 !== 0)) {
        expect(shape(list_of(streamed.live, key) as JsonValue[]), `${tick} ${key}`).toEqual(shape(list_of(alone.live, key) as JsonValue[]));
      }
      if (tick % 2 === 0) expect(streamed.series).toEqual(alone.series);
    }
  });

  test("the heavy frames read the same as JSON.parse reads them", () => {
    const reuse = new StateReuse();
    for (let tick = 0; tick < 4; tick++) {
      const text = JSON.stringify(make_frame({ ...HEAVY, tick }));
      const state = read_gateway_state(text, reuse)!;
      const plain = JSON.parse(text);
      expect(state.series.map((s) => s.points)).toEqual(plain.verlauf.series.map((s: { points: number[] }) => s.points));
      expect(list_of(state.live, "clients")).toHaveLength(plain.live.clients.length);
    }
  });
});

describe("the points of a series, read as doubles", () => {
  const lists: [string, string, number[]][] = [
    ["plain numbers", "[1, 2.5, -3, 0, -0, 0.1]", [1, 2.5, -3, 0, -0, 0.1]],
    ["exponents", "[1e3, -4.5E-2, 1e400, 5e-324]", [1000, -0.045, Infinity, 5e-324]],
    ["more digits than a double holds", "[12345678901234567890, 0.30000000000000004, 9007199254740993, 1.00000000000000000000001]",
      [12345678901234567890, 0.30000000000000004, 9007199254740993, 1.00000000000000000000001]],
    ["a fraction of 23 digits", "[0.00000000000000000000123]", [0.00000000000000000000123]],
    ["blanks between", "[ 1 ,\n2\t]", [1, 2]],
    ["empty", "[]", []],
    ["other elements left out", '[1, "2", null, [3], {"x":4}, true, 5]', [1, 5]],
  ];
  test.each(lists)("%s", (_name, points, expected) => {
    const text = `{"verlauf":{"series":[{"key":"rx","label":"R","points":${points}}]}}`;
    const read = read_gateway_state(text)!.series[0].points;
    expect(read).toHaveLength(expected.length);
    read.forEach((v, i) => expect(Object.is(v, expected[i]), `${i}: ${v}`).toBe(true));
  });

  // Around the edges of the quick reading (at most 15 significant digits, a fraction of at most 22
  // digits, no exponent): just inside, each is exact; just outside, digits over a power of ten
  // would be off by one unit in the last place for the ones marked.
  const literals = [
    "0", "-0", "-0.0", "-0.000", "-1", "1405961.1", "0.1", "4.35",
    "999999999999999", "-123456789012345", "99999999999999.9", "0.0000000123456789012345",
    "94.06125667353851", // 16 digits: off
    "999999999999999.9", // 16 digits: off
    "123456789012345.67", // 17 digits: off
    "0.12345678901234567", // 17 digits: off
    "0.30000000000000004", "9999999999999999", "12345678901234567",
    "9007199254740991", "9007199254740992", "9007199254740993", "-9007199254740993", "9007199254740992.5",
    "0.0000000000000000000001", "0.0000000000000000000009",
    "0.00000000000000000000001", // a fraction of 23 digits: off
    "0.000000000000000000000007", // 24 digits: off
    "123.4560000000000000000", "1e22", "1e23", "-2.5E+3", "3e-7", "1.5e-22", "-0e0", "0e5",
    "5e-324", "2.2250738585072014e-308", "1.7976931348623157e308", "1e400", "-1e400",
  ];
  test("literals at the edges of the quick reading give what JSON.parse gives, as points and as numbers", () => {
    const list = `[${literals.join(",")}]`;
    const points = read_gateway_state(`{"verlauf":{"series":[{"key":"rx","label":"R","points":${list}}]}}`)!.series[0].points;
    const numbers = parse_json(list) as JsonNumber[];
    expect(points).toHaveLength(literals.length);
    literals.forEach((literal, i) => {
      const expected = JSON.parse(literal);
      expect(Object.is(points[i], expected), `point ${literal}: ${points[i]}`).toBe(true);
      expect(Object.is(numbers[i].value, expected), `number ${literal}: ${numbers[i].value}`).toBe(true);
    });
  });

  test("a series whose points are no array is left out", () => {
    expect(read_gateway_state('{"verlauf":{"series":[{"key":"a","label":"b","points":{}},{"key":"c","label":"d","points":[1]}]}}')!.series)
      .toEqual([{ key: "c", label: "d", unit: "", points: [1] }]);
  });
});
