import { describe, expect, test } from "vitest";
import { read_gateway_state, StateReuse } from "../src/gateway/gateway_state";
import { MAX_DEPTH } from "../src/gateway/json/grammar";
import { parse_json } from "../src/gateway/json/reader";
import { JsonReuse } from "../src/gateway/json/reuse";
import type { JsonValue } from "../src/gateway/json/value";
import { HEAVY, make_frame } from "./fixtures/gateway_frame.mjs";
import { shape } from "./json_shape";
import { advance, createNetwork, frameText } from "../../tests/peers/identity/lib/frames.mjs";

/** Reads the texts one after another with one reuse; each result must be the fresh read's. */
function read_in_turn(texts: string[]): (JsonValue | undefined)[] {
  const reuse = new JsonReuse();
  return texts.map((text) => {
    const read = parse_json(text, reuse);
    expect(shape(read), text.slice(0, 80)).toEqual(shape(parse_json(text)));
    return read;
  });
}

describe("frames read with what the last frame left", () => {
  const pairs: [string, string, string][] = [
    ["a member changes", '{"a":{"x":1},"b":[1,2]}', '{"a":{"x":1},"b":[1,2,3]}'],
    ["a longer number in the same place", '{"a":[12],"b":{"n":12}}', '{"a":[123],"b":{"n":123}}'],
    ["a shorter text in the same place", '{"a":{"t":"abc"}}', '{"a":{"t":"ab"}}'],
    ["an object turns into a number", '{"a":{"x":1}}', '{"a":5}'],
    ["an object turns into an array", '{"a":{"x":1}}', '{"a":[{"x":1}]}'],
    ["blanks around an unchanged part", '{"a":{"x":1}}', '{ "a" : {"x":1} }'],
    ["blanks inside a part", '{"a":{"x":1}}', '{"a":{ "x":1}}'],
    ["a repeated key", '{"a":{"x":1}}', '{"a":{"x":1},"a":{"y":2}}'],
    ["the same part under another key", '{"a":{"x":1}}', '{"b":{"x":1}}'],
    ["the same part one element later", '[{"x":1}]', '[{"y":0},{"x":1}]'],
    ["a prefix of the last frame", '{"a":{"x":[1,2]},"b":2}', '{"a":{"x":[1,2]}}'],
    ["the last frame followed by more", "[1]", "[1] 2"],
    ["the same frame again", '{"a":{"x":1}}', '{"a":{"x":1}}'],
  ];
  test.each(pairs)("%s", (_name, first, second) => {
    read_in_turn([first, second, first]);
  });

  test("a part written as before is taken over, a changed one is read anew", () => {
    const [a, b] = read_in_turn(['{"live":{"shop":{"b":[1]},"kt":[{"c":1}]}}', '{"live":{"shop":{"b":[1]},"kt":[{"c":2}]}}']);
    const live = (v: JsonValue | undefined) => (v as Map<string, JsonValue>).get("live") as Map<string, JsonValue>;
    expect(live(b).get("shop")).toBe(live(a).get("shop"));
    expect(live(b).get("kt")).not.toBe(live(a).get("kt"));
  });

  test("a refused frame leaves what the last read frame left", () => {
    const reuse = new JsonReuse();
    const first = parse_json('{"a":{"x":1}}', reuse);
    expect(parse_json('{"a":{"y":2}', reuse)).toBeUndefined();
    expect(parse_json('{"a":{"x":1}}', reuse)).toBe(first);
  });

  test("a part taken over one level deeper still counts toward the nesting limit", () => {
    const deep = "[".repeat(MAX_DEPTH - 1) + "]".repeat(MAX_DEPTH - 1);
    const reuse = new JsonReuse();
    expect(parse_json(`{"a":${deep}}`, reuse)).toBeDefined();
    expect(parse_json(`[{"a":${deep}}]`, reuse)).toBeUndefined();
    expect(parse_json(`{"b":{"a":${deep}}}`, reuse)).toBeUndefined();
  });

  test("nothing is taken over from more than 64 frames back", () => {
    const reuse = new JsonReuse();
    const text = '{"a":{"x":1},"n":0}';
    const first = parse_json(text, reuse) as Map<string, JsonValue>;
    const reads = Array.from({ length: 80 }, (_, i) => parse_json(text.replace("0", String(i + 1)), reuse) as Map<string, JsonValue>);
    const fresh = reads.findIndex((r) => r.get("a") !== first.get("a"));
    // reads[i] is frame i + 2: frame 65 still takes over from frame 1, frame 66 does not
    expect(fresh).toBe(64);
    expect(reads[fresh + 1].get("a")).toBe(reads[fresh].get("a"));
  });

  test("a very large frame ends all taking over from it and from the frames before it", () => {
    const reuse = new JsonReuse();
    const small = '{"a":{"x":1},"n":0}';
    const big = `{"a":{"x":1},"n":"${"x".repeat(8_000_000)}"}`;
    const a = (v: JsonValue | undefined) => (v as Map<string, JsonValue>).get("a");
    const first = parse_json(small, reuse);
    const after_big = parse_json(big, reuse);
    expect(a(after_big)).not.toBe(a(first));
    const next = parse_json(small, reuse);
    expect(a(next)).not.toBe(a(after_big));
    expect(a(next)).not.toBe(a(first));
    expect(a(parse_json(small, reuse))).toBe(a(next));
  });

  test("a stream of realistic and hostile frames reads as each frame alone", () => {
    const texts = [0, 1, 2, 2, 3].map((tick) => JSON.stringify(make_frame({ ...HEAVY, tick })));
    const net = createNetwork({ seed: 3, now: 1_765_960_000 });
    for (let i = 0; i < 6; i++) {
      advance(net);
      texts.push(frameText(net, { hostile: i % 2 === 1 }));
    }
    texts.push(JSON.stringify(make_frame({ tick: 9 })), "{}", texts[0]);
    read_in_turn(texts);
  });
});

test("a gateway stream keeps its series as read while the history stays the same", () => {
  const reuse = new StateReuse();
  const frame = (tick: number, points: number[]) => JSON.stringify({ ...make_frame({ tick }), verlauf: { iv: 30, series: [{ key: "rx", label: "Empfangen", points }] } });
  const a = read_gateway_state(frame(0, [1, 2]), reuse)!;
  const b = read_gateway_state(frame(1, [1, 2]), reuse)!;
  const c = read_gateway_state(frame(2, [1, 2, 3]), reuse)!;
  expect(b.series).toBe(a.series);
  expect(c.series).toEqual([{ key: "rx", label: "Empfangen", unit: "", points: [1, 2, 3] }]);
  expect(b.live).not.toBe(a.live);
  expect(c.iv).toBe(30);
});
