import { afterEach, describe, expect, test } from "vitest";
import { call, error_text } from "../src/call/call";
import { create_latest } from "../src/call/latest";
import {
  ignored,
  is_fields,
  is_list,
  is_text,
  optional,
  or_default,
  reader,
  required,
  safe_integer,
  type_wording,
  whole,
  type Fields,
  type Misfit,
} from "../src/call/read";
import { install_fake_host } from "./fake_host";

afterEach(() => {
  delete window.__QUORVEL__;
});

const TEXT = { expected: "a string", is: is_text };
const ID = safe_integer("an integer");
const read_name = reader(type_wording, (result) => required(whole(result, { expected: "an object", is: is_fields }), "name", TEXT));

describe("call", () => {
  const cycle: Record<string, unknown> = {};
  cycle.self = cycle;
  const cases: [string, () => Promise<unknown>, unknown][] = [
    ["a result that reads is its value", () => Promise.resolve({ name: "Rita" }), { ok: true, value: "Rita" }],
    ["a result that does not read is the reader's text", () => Promise.resolve({}), { ok: false, error: "missing field `name`" }],
    ["a refusal with a text is that text", () => Promise.reject("HTTP 403"), { ok: false, error: "HTTP 403" }],
    ["a refusal with a value is its JSON text", () => Promise.reject({ code: 5 }), { ok: false, error: '{"code":5}' }],
    ["a refusal without JSON text is Fehler", () => Promise.reject(cycle), { ok: false, error: "Fehler" }],
  ];
  test.each(cases)("%s", async (_what, answer, read) => {
    const fake = install_fake_host(answer);
    const args = { id: 7 };
    await expect(call("name_of", args, read_name)).resolves.toEqual(read);
    expect(fake.calls).toEqual([{ cmd: "name_of", args }]);
    expect(fake.calls[0].args).toBe(args);
  });

  test("a screen may word refusals its own way; results still go to the reader", async () => {
    const refusal = (rejection: unknown) => (typeof rejection === "string" ? rejection : "eigene Worte");
    install_fake_host(() => Promise.reject({ code: 5 }));
    await expect(call("name_of", {}, read_name, refusal)).resolves.toEqual({ ok: false, error: "eigene Worte" });
    install_fake_host(() => Promise.resolve(5));
    await expect(call("name_of", {}, read_name, refusal)).resolves.toEqual({
      ok: false,
      error: "invalid type: number 5, expected an object",
    });
    install_fake_host(() => Promise.resolve({ any: "thing" }));
    await expect(call("name_of", {}, ignored, refusal)).resolves.toEqual({ ok: true, value: undefined });
  });

  test("a call without a host reads as the host's refusal", async () => {
    await expect(call("name_of", {}, ignored)).resolves.toEqual({ ok: false, error: "Quorvel host interface missing" });
  });

  test("error_text words a refusal as the screens show it", () => {
    expect([error_text("weg"), error_text(null), error_text(undefined)]).toEqual(["weg", "null", "Fehler"]);
  });
});

describe("reader family", () => {
  // Each member function against the values that tell absent, null, wrong type and out of range apart.
  const record = (read: (fields: Fields) => unknown) =>
    reader(type_wording, (result) => read(whole(result, { expected: "a record", is: is_fields })));
  const readers = {
    required: record((f) => required(f, "id", ID)),
    optional: record((f) => optional(f, "id", ID)),
    or_default: record((f) => or_default(f, "id", ID, 0)),
  };
  const cases: [keyof typeof readers, unknown, unknown][] = [
    ["required", { id: 7 }, { ok: true, value: 7 }],
    ["required", {}, { ok: false, error: "missing field `id`" }],
    ["required", { id: undefined }, { ok: false, error: "missing field `id`" }],
    ["required", { id: null }, { ok: false, error: "invalid type for `id`: null, expected an integer" }],
    ["required", { id: "7" }, { ok: false, error: 'invalid type for `id`: string "7", expected an integer' }],
    ["required", { id: 7.5 }, { ok: false, error: "invalid type for `id`: number 7.5, expected an integer" }],
    ["required", { id: 2 ** 53 }, { ok: false, error: "invalid value for `id`: 9007199254740992 is beyond the safe integers" }],
    ["optional", {}, { ok: true, value: undefined }],
    ["optional", { id: null }, { ok: true, value: undefined }],
    ["optional", { id: -3 }, { ok: true, value: -3 }],
    ["optional", { id: [] }, { ok: false, error: "invalid type for `id`: an array, expected an integer" }],
    ["or_default", {}, { ok: true, value: 0 }],
    ["or_default", { id: 4 }, { ok: true, value: 4 }],
    ["or_default", { id: null }, { ok: false, error: "invalid type for `id`: null, expected an integer" }],
    ["or_default", { id: -(2 ** 60) }, { ok: false, error: "invalid value for `id`: -1152921504606847000 is beyond the safe integers" }],
    ["required", [{ id: 1 }], { ok: false, error: "invalid type: an array, expected a record" }],
    ["optional", null, { ok: false, error: "invalid type: null, expected a record" }],
    ["or_default", true, { ok: false, error: "invalid type: boolean, expected a record" }],
  ];
  test.each(cases)("%s reads %j as %j", (which, value, read) => {
    expect(readers[which](value)).toEqual(read);
  });

  test("the first misfit met is the one worded, in the reader's wording", () => {
    const seen: Misfit[] = [];
    const wording = (misfit: Misfit) => {
      seen.push(misfit);
      return `kaputt: ${misfit.kind}`;
    };
    const read = reader(wording, (result) => {
      const f = whole(result, { expected: "Objekt", is: is_fields });
      return { list: required(f, "list", { expected: "Liste", is: is_list }), name: required(f, "name", TEXT) };
    });
    expect(read({ name: 1 })).toEqual({ ok: false, error: "kaputt: missing" });
    expect(read({ list: [], name: 1 })).toEqual({ ok: false, error: "kaputt: type" });
    expect(seen).toEqual([
      { kind: "missing", key: "list", expected: "Liste" },
      { kind: "type", key: "name", value: 1, expected: "a string" },
    ]);
  });

  test("a fault in a reader's own code is thrown, not worded as an unreadable result", () => {
    const broken = reader(type_wording, () => {
      throw new TypeError("bug");
    });
    expect(() => broken({})).toThrow(TypeError);
  });
});

describe("stale-load guard", () => {
  test("only the load started last is current; another guard's loads do not count", () => {
    const loads = create_latest();
    const other = create_latest();
    const first = loads.start();
    other.start();
    expect(first()).toBe(true);
    const second = loads.start();
    expect([first(), second()]).toEqual([false, true]);
  });
});
