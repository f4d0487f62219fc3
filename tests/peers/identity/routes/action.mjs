// POST /api/app/action: one sealed action from a signed-in device. Checks the application key,
// the device header and that the body opens under that device's key; records the opened
// plaintext in the request log (`plaintext`) and answers 200 with an empty body. The action
// "ssh_zugang" is answered with {"sealed": <a made-up private key sealed under the device key>}.
//
// Scripted fault fields (next request only), beside the shared ones (status, body, cut_after, ...):
//   ssh_reply: "number"     {"sealed": 42}
//              "missing"    {"other": "x"}
//              "array"      ["x"]
//              "not_json"   a text that is no JSON
//              "other_key"  sealed under another key
//              "not_utf8"   the sealed bytes are not UTF-8
//   reply_body: "..."       the 2xx body of any action (app_action must not care)
//   refuse: {status, body}  open and log the action, then answer this status (a shared `status`
//                           fault answers before anything is opened or logged)
import { randomBytes } from 'node:crypto';
import { open, seal } from '../lib/kdev.mjs';
import { send } from '../lib/respond.mjs';

export function privateKeyFor(host, name) {
  return `-----BEGIN OPENSSH PRIVATE KEY-----\n${Buffer.from(`key for ${name}@${host}`).toString('base64')}\n-----END OPENSSH PRIVATE KEY-----\n`;
}

function sshReply(device, action, variant) {
  const key = privateKeyFor(action.host, action.name);
  switch (variant) {
    case undefined: return JSON.stringify({ sealed: seal(device.kdev, Buffer.from(key, 'utf8')) });
    case 'number': return '{"sealed":42}';
    case 'missing': return '{"other":"x"}';
    case 'array': return '["x"]';
    case 'not_json': return 'kein JSON';
    case 'other_key': return JSON.stringify({ sealed: seal(randomBytes(32), Buffer.from(key, 'utf8')) });
    case 'not_utf8': return JSON.stringify({ sealed: seal(device.kdev, Buffer.from([0x6b, 0x65, 0x79, 0xc3, 0x28])) });
    default: throw new Error(`unknown ssh_reply ${variant}`);
  }
}

export function actionRoute(server) {
  return async (req, res, body, fault, entry) => {
    if (req.method !== 'POST') return send(res, 405, '', fault);
    if (req.headers['x-quorvel-key'] !== server.appKey) return send(res, 403, 'app key refused', fault);
    const device = server.devices.get(req.headers['x-quorvel-device']);
    if (!device) return send(res, 403, 'unknown device', fault);
    const plaintext = open(device.kdev, body.toString('utf8'));
    if (!plaintext) return send(res, 400, 'payload does not open', fault);
    entry.plaintext = plaintext.toString('utf8');
    let action;
    try {
      action = JSON.parse(entry.plaintext);
    } catch {
      return send(res, 400, 'payload is no JSON', fault);
    }
    if (fault.refuse) return send(res, fault.refuse.status, fault.refuse.body ?? '', fault);
    if (action?.action === 'ssh_zugang') {
      return send(res, 200, sshReply(device, action, fault.ssh_reply), fault, { 'content-type': 'application/json' });
    }
    return send(res, 200, fault.reply_body ?? '', fault);
  };
}
