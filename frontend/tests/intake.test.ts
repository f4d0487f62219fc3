import { describe, expect, test } from "vitest";
import { read_gateway_state } from "../src/gateway/gateway_state";
import { on_stream_error, type StreamCells } from "../src/gateway/intake";
import { member } from "../src/gateway/json/unread";
import { JsonNumber, type JsonValue } from "../src/gateway/json/value";

// A read value as plain JSON data, for comparing with what a test wrote.
const plain = (v: JsonValue): unknown =>
  v instanceof Map
    ? Object.fromEntries([...v.keys()].map((k) => [k, plain(member(v, k)!)]))
    : Array.isArray(v)
      ? v.map(plain)
      : v instanceof JsonNumber
        ? v.value
        : v;

const series = (extra: object = {}) => ({ key: "rx", label: "Empfang", points: [1, 2.5], ...extra });

describe("read_gateway_state", () => {
  test("the smallest accepted frame: only verlauf with an empty series", () => {
    expect(read_gateway_state('{"verlauf":{"series":[]}}')).toEqual({ live: null, info: null, iv: 60, series: [] });
  });

  test("keeps live and info whole, and nothing else of the frame", () => {
    const live = { dns: { up: true }, list: [1, null, "x"] };
    const state = read_gateway_state(JSON.stringify({ live, info: "v2", extra: 1, verlauf: { iv: 5, series: [], more: 2 } }));
    expect(state && plain(state.live)).toEqual(live);
    expect(state).toMatchObject({ info: "v2", iv: 5, series: [] });
  });

  const dropped: [string, unknown][] = [
    ["not a text", { verlauf: { series: [] } }],
    ["not JSON", "{verlauf:"],
    ["a trailing comma", '{"verlauf":{"series":[]}},'],
    ["no verlauf", '{"live":{},"info":{}}'],
    ["verlauf not an object", '{"verlauf":[]}'],
    ["series missing", '{"verlauf":{"iv":30}}'],
    ["series an object", '{"verlauf":{"series":{}}}'],
    ["an array frame", "[1]"],
    ["null", "null"],
  ];
  test.each(dropped)("drops a frame: %s", (_name, payload) => {
    expect(read_gateway_state(payload)).toBeUndefined();
  });

  test("trailing blanks, tabs and line ends are fine", () => {
    expect(read_gateway_state('{"verlauf":{"series":[]}} \t\r\n')).toBeDefined();
  });

  const intervals: [string, string, number][] = [
    ["an integer", "30", 30],
    ["zero", "0", 0],
    ["negative", "-5", 60],
    ["a text", '"30"', 60],
    ["null", "null", 60],
    ["wrapped modulo 2^32", "4294967301", 5],
    ["wrapped beyond exact doubles", "18446744073709551615", 4294967295],
    ["beyond 64 bits", "18446744073709551621", 60],
    ["with a fraction", "30.0", 60],
    ["with an exponent", "3e1", 60],
    ["negative zero", "-0", 60],
  ];
  test.each(intervals)("iv %s", (_name, literal, iv) => {
    expect(read_gateway_state(`{"verlauf":{"iv":${literal},"series":[]}}`)?.iv).toBe(iv);
  });

  test("an iv elsewhere in the frame is not the interval", () => {
    expect(read_gateway_state('{"live":{"iv":5},"verlauf":{"series":[{"key":"a","label":"b","points":[],"iv":7}]}}')?.iv).toBe(60);
  });

  test("series elements that do not read are left out, the others keep their order", () => {
    const frame = {
      verlauf: {
        series: [
          series({ key: "a" }),
          { label: "no key", points: [] },
          series({ key: "b", unit: "B/s", points: [1, "x", null, 3] }),
          { key: "c", label: "points not an array", points: {} },
          series({ key: "d", unit: 5 }),
          "text",
        ],
      },
    };
    expect(read_gateway_state(JSON.stringify(frame))?.series).toEqual([
      { key: "a", label: "Empfang", unit: "", points: [1, 2.5] },
      { key: "b", label: "Empfang", unit: "B/s", points: [1, 3] },
      { key: "d", label: "Empfang", unit: "", points: [1, 2.5] },
    ]);
  });
});

describe("on_stream_error", () => {
  // event handed to the listener, error line after it (it held "alt" before)
  const cases: [string, unknown, string | undefined][] = [
    ["a text replaces the line", { payload: "K_dev abgelaufen" }, "K_dev abgelaufen"],
    ["the empty text is a text", { payload: "" }, ""],
    ["a payload that is no text removes it", { payload: { code: 5 } }, undefined],
    ["a missing payload removes it", {}, undefined],
    ["no event object leaves it", null, "alt"],
    ["an event that is no object leaves it", "K_dev", "alt"],
  ];
  test.each(cases)("%s", (_name, ev, shown) => {
    let line: string | undefined = "alt";
    const cells = { set_stream_error: (v: string | undefined) => (line = v) } as unknown as StreamCells;
    on_stream_error(cells, ev as never);
    expect(line).toBe(shown);
  });
});
