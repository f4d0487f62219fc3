import { createCipheriv, createHash } from 'node:crypto';

// Deterministic bytes from a label, so the file is the same on every run.
export const bytesFrom = (label, length) => {
  const out = Buffer.alloc(length);
  for (let i = 0, block = 0; i < length; block++) {
    const digest = createHash('sha256').update(`${label}/${block}`).digest();
    i += digest.copy(out, i);
  }
  return out;
};

const seal = (key, nonce, plaintext) => {
  const cipher = createCipheriv('chacha20-poly1305', key, nonce, { authTagLength: 16 });
  const ciphertext = Buffer.concat([cipher.update(plaintext), cipher.final()]);
  return Buffer.concat([nonce, ciphertext, cipher.getAuthTag()]).toString('base64');
};

export const sealedPayloadVectors = () => {
  const plaintexts = [
    Buffer.alloc(0),
    Buffer.from('{"action":"dns_add","host":"nas","ip":"10.0.0.7"}'),
    Buffer.from('Grüße aus dem Rechenzentrum'),
    Buffer.from([0xff, 0xfe, 0x00, 0x80]),
    bytesFrom('long', 1000),
  ];
  return plaintexts.map((plaintext, i) => {
    const key = bytesFrom(`key ${i}`, 32);
    const nonce = bytesFrom(`nonce ${i}`, 12);
    return `${key.toString('hex')} ${plaintext.toString('hex') || '-'} ${seal(key, nonce, plaintext)}`;
  });
};
