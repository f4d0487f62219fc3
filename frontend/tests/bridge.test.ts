import { afterEach, describe, expect, test } from "vitest";
import { invoke, listen, rejection_text } from "../src/bridge";
import { install_fake_host } from "./fake_host";

afterEach(() => {
  delete window.__QUORVEL__;
});

describe("invoke", () => {
  test("passes name and arguments through and settles with the host's answer unchanged", async () => {
    const result = { username: "ana", groups: ["admins"] };
    const fake = install_fake_host((cmd) => (cmd === "login" ? Promise.resolve(result) : Promise.reject({ code: 7 })));
    const args = { username: "ana", password: "x" };
    await expect(invoke("login", args)).resolves.toBe(result);
    await expect(invoke("other", {})).rejects.toEqual({ code: 7 });
    expect(fake.calls).toEqual([{ cmd: "login", args }, { cmd: "other", args: {} }]);
    expect(fake.calls[0].args).toBe(args);
  });

  test("a slow first command does not hold back a fast second one", async () => {
    let release_first!: (v: unknown) => void;
    install_fake_host((cmd) => (cmd === "slow" ? new Promise((r) => (release_first = r)) : Promise.resolve("fast")));
    const order: string[] = [];
    const first = invoke("slow").then((v) => order.push(String(v)));
    const second = invoke("quick").then((v) => order.push(String(v)));
    await second;
    release_first("slow");
    await first;
    expect(order).toEqual(["fast", "slow"]);
  });

  test("a host call that throws becomes a rejection instead of an endless wait", async () => {
    window.__QUORVEL__ = {
      core: {
        invoke() {
          throw "host broke";
        },
      },
      event: {
        listen() {
          throw new TypeError("no events");
        },
      },
    };
    await expect(invoke("login", {})).rejects.toBe("host broke");
    await expect(listen("netz:state", () => {})).rejects.toBeInstanceOf(TypeError);
  });

  test("without a host object the call is rejected with a text", async () => {
    await expect(invoke("current_user", {})).rejects.toBeTypeOf("string");
  });
});

describe("listen", () => {
  test("every later event of the name reaches the handler with its event object", async () => {
    const fake = install_fake_host();
    const seen: unknown[] = [];
    await listen("netz:error", (ev) => seen.push(ev));
    fake.emit("netz:error", "eins");
    fake.emit("netz:state", "other");
    fake.emit("netz:error", "zwei");
    expect(seen).toEqual([
      { event: "netz:error", payload: "eins" },
      { event: "netz:error", payload: "zwei" },
    ]);
  });
});

describe("rejection_text", () => {
  const cycle: Record<string, unknown> = {};
  cycle.self = cycle;
  const cases: [string, unknown, string][] = [
    ["a string as it is", "Zugriff verweigert", "Zugriff verweigert"],
    ["the empty string as it is", "", ""],
    ["an object as JSON", { error: "x", code: 5 }, '{"error":"x","code":5}'],
    ["null as JSON", null, "null"],
    ["a number as JSON", 42, "42"],
    ["an array as JSON", [1, "a"], '[1,"a"]'],
    ["undefined: no JSON, fallback", undefined, "Fehler"],
    ["a function: no JSON, fallback", () => 1, "Fehler"],
    ["a cycle: JSON fails, fallback", cycle, "Fehler"],
    ["a BigInt: JSON fails, fallback", 10n, "Fehler"],
  ];
  test.each(cases)("%s", (_name, value, expected) => {
    expect(rejection_text(value, "Fehler")).toBe(expected);
  });

  test("the fallback word is the caller's", () => {
    expect(rejection_text(undefined, "unbekannt")).toBe("unbekannt");
  });
});
