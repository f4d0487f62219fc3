import { member } from "../src/gateway/json/unread";
import { JsonNumber, type JsonValue } from "../src/gateway/json/value";

/** A read value with every number as its literal, kind and value, a Map's key order kept and each unread member built. */
export const shape = (v: JsonValue | undefined): unknown =>
  v instanceof Map
    ? [...v.keys()].map((k) => [k, shape(member(v, k))])
    : Array.isArray(v)
      ? v.map(shape)
      : v instanceof JsonNumber
        ? `${v.text}:${v.kind}:${v.value}`
        : v;
