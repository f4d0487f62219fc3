// POST /api/app/login: the ML-KEM-768 sign-in. Checks what a real server checks (application
// key, content type, body shape, credentials, key size and validity) and answers with the
// confirmed identity, a device id, an expiry and the ciphertext.
import { randomBytes } from 'node:crypto';
import { decodeBase64Strict, encapsulate } from '../lib/kdev.mjs';
import { send } from '../lib/respond.mjs';

const REPLY_MEMBERS = ['user', 'groups', 'mlkem_ct', 'device_id', 'expires'];

// Writes the reply from raw JSON member texts, so that tests can place values JavaScript numbers
// cannot hold (2^64-1) or a wrong type. Variants (all optional, from the scripted fault):
//   form: "array"     the five values as an array in table order
//   set: {m: raw}     replace a member's JSON text
//   drop: [m]         leave members out
//   extra: {m: raw}   add members
//   ct_bytes: n       cut or extend the ciphertext to n bytes before encoding
//   ct_text: "..."    send this text as mlkem_ct
//   ct_noncanonical   set the unused low bits of the last Base64 character before the padding
//   trailing: "..."   append text after the JSON value
function replyText(members, variant) {
  const raw = Object.fromEntries(REPLY_MEMBERS.map((m) => [m, JSON.stringify(members[m])]));
  Object.assign(raw, variant.set ?? {});
  for (const m of variant.drop ?? []) delete raw[m];
  let text;
  if (variant.form === 'array') {
    text = '[' + REPLY_MEMBERS.filter((m) => m in raw).map((m) => raw[m]).join(',') + ']';
  } else {
    const entries = Object.entries(raw).concat(Object.entries(variant.extra ?? {}));
    text = '{' + entries.map(([k, v]) => JSON.stringify(k) + ':' + v).join(',') + '}';
  }
  return text + (variant.trailing ?? '');
}

export function loginRoute(server) {
  return async (req, res, body, fault, entry) => {
    if (req.method !== 'POST') return send(res, 405, '', fault);
    if (req.headers['x-quorvel-key'] !== server.appKey) return send(res, 403, 'app key refused', fault);
    if ((req.headers['content-type'] ?? '').split(';')[0].trim() !== 'application/json') {
      return send(res, 400, 'json expected', fault);
    }
    let request;
    try {
      request = JSON.parse(body.toString('utf8'));
    } catch {
      return send(res, 400, 'bad json', fault);
    }
    const fields = ['mlkem_ek', 'password', 'user'];
    if (typeof request !== 'object' || request === null || Array.isArray(request) ||
        !fields.every((f) => typeof request[f] === 'string')) {
      return send(res, 400, 'bad request', fault);
    }
    const account = server.accounts.get(request.user.toLowerCase());
    if (!account || account.password !== request.password) return send(res, 401, 'wrong credentials', fault);
    if (account.locked) return send(res, 403, 'account locked', fault);
    const ek = decodeBase64Strict(request.mlkem_ek);
    if (!ek || ek.length !== 1184) return send(res, 400, 'bad key size', fault);
    let exchange;
    try {
      exchange = encapsulate(ek);
    } catch {
      return send(res, 400, 'bad key', fault);
    }
    const variant = fault.reply ?? {};
    let ct = exchange.ct;
    if (variant.ct_bytes !== undefined) {
      ct = Buffer.concat([ct, Buffer.alloc(Math.max(0, variant.ct_bytes - ct.length))]).subarray(0, variant.ct_bytes);
    }
    let ctText = variant.ct_text ?? ct.toString('base64');
    if (variant.ct_noncanonical) {
      // 1088 bytes end in two bytes: the last character before "=" carries two unused bits.
      const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
      const at = ctText.indexOf('=') - 1;
      ctText = ctText.slice(0, at) + alphabet[alphabet.indexOf(ctText[at]) | 1] + ctText.slice(at + 1);
    }
    const members = {
      user: account.name,
      groups: account.groups,
      mlkem_ct: ctText,
      device_id: 'dev-' + randomBytes(8).toString('hex'),
      expires: Math.floor(Date.now() / 1000) + 8 * 3600,
    };
    server.devices.set(members.device_id, { user: account.name, kdev: exchange.kdev, expires: members.expires });
    entry.device_id = members.device_id;
    entry.k_dev_b64 = exchange.kdev.toString('base64');
    entry.expires = members.expires;
    return send(res, 200, replyText(members, variant), fault, { 'content-type': 'application/json' });
  };
}
