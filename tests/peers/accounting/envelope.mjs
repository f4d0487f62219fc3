// The request-encryption envelope as the accounting service speaks it: Kyber-1024 (round 3) to
// the receiver's public key, HKDF-SHA-256 to an AEAD key, ChaCha20-Poly1305 with the client's raw
// public key as associated data, in both directions.
import { createCipheriv, createDecipheriv, hkdfSync, randomBytes } from 'node:crypto';
import { kyber1024 } from 'kyber-r3/ml-kem';

export const PUBLIC_KEY_BYTES = 1568;
export const CIPHERTEXT_BYTES = 1568;
const INFO = 'orbentis-pqc-v2-aead-key';
const TAG_BYTES = 16;

export function generateKeypair() {
  const { publicKey, secretKey } = kyber1024.keygen(randomBytes(64));
  return { publicKey: Buffer.from(publicKey), secretKey: Buffer.from(secretKey) };
}

export function aeadKey(sharedSecret) {
  // No salt: HKDF then extracts with a block of zeros.
  return Buffer.from(hkdfSync('sha256', Buffer.from(sharedSecret), Buffer.alloc(0), INFO, 32));
}

export function seal(key, nonce, plaintext, aad) {
  const cipher = createCipheriv('chacha20-poly1305', key, nonce, { authTagLength: TAG_BYTES });
  cipher.setAAD(aad, { plaintextLength: plaintext.length });
  return Buffer.concat([cipher.update(plaintext), cipher.final(), cipher.getAuthTag()]);
}

export function open(key, nonce, sealed, aad) {
  if (sealed.length < TAG_BYTES) throw new Error('sealed data shorter than a tag');
  const decipher = createDecipheriv('chacha20-poly1305', key, nonce, { authTagLength: TAG_BYTES });
  decipher.setAAD(aad, { plaintextLength: sealed.length - TAG_BYTES });
  decipher.setAuthTag(sealed.subarray(sealed.length - TAG_BYTES));
  return Buffer.concat([decipher.update(sealed.subarray(0, sealed.length - TAG_BYTES)), decipher.final()]);
}

const strictBase64 = (text, what) => {
  if (typeof text !== 'string') throw new Error(`${what}: not a text`);
  const bytes = Buffer.from(text, 'base64');
  if (bytes.toString('base64') !== text) throw new Error(`${what}: not canonical Base64`);
  return bytes;
};

// Opens an EncRequest with the server's secret key. Answers the client's public key (raw) and the
// plaintext bytes; throws on anything malformed.
export function openRequest(envelope, serverSecretKey) {
  const clientPk = strictBase64(envelope.client_pk, 'client_pk');
  const serverCt = strictBase64(envelope.server_ct, 'server_ct');
  const nonce = strictBase64(envelope.nonce, 'nonce');
  const data = strictBase64(envelope.data, 'data');
  if (clientPk.length !== PUBLIC_KEY_BYTES) throw new Error('client_pk has the wrong length');
  if (serverCt.length !== CIPHERTEXT_BYTES) throw new Error('server_ct has the wrong length');
  if (nonce.length !== 12) throw new Error('nonce has the wrong length');
  const key = aeadKey(kyber1024.decapsulate(serverCt, serverSecretKey));
  return { clientPk, plaintext: open(key, nonce, data, clientPk) };
}

// Seals a reply to the client's public key. `tamper` makes the faults a test asks for.
export function sealReply(plaintext, clientPk, tamper = {}) {
  const target = tamper.otherKey ? generateKeypair().publicKey : clientPk;
  const { cipherText, sharedSecret } = kyber1024.encapsulate(target, randomBytes(32));
  const key = aeadKey(sharedSecret);
  const nonce = randomBytes(tamper.nonceBytes ?? 12);
  let aad = clientPk;
  if (tamper.aad === 'base64-text') aad = Buffer.from(clientPk.toString('base64'), 'latin1');
  if (tamper.aad === 'none') aad = Buffer.alloc(0);
  // A nonce of another length cannot seal; the data then only has to decode.
  const data = nonce.length === 12 ? seal(key, nonce, plaintext, aad) : randomBytes(plaintext.length + TAG_BYTES);
  const ct = tamper.ctBytes ? randomBytes(tamper.ctBytes) : Buffer.from(cipherText);
  return {
    ct_base64: ct.toString('base64'),
    nonce_base64: nonce.toString('base64'),
    data_base64: data.toString('base64'),
  };
}
