// The server side of the device key, written from the published standards alone (FIPS 203 via
// @noble/post-quantum, RFC 5869 and RFC 8439 via Node's crypto) so that it checks the client
// instead of mirroring it.
import { hkdfSync, createCipheriv, createDecipheriv, randomBytes } from 'node:crypto';
import { ml_kem768 } from '@noble/post-quantum/ml-kem.js';

export const KDEV_INFO = 'quorvel/kdev/v1';

// Strict standard Base64: alphabet, padding and no stray bits, or null.
export function decodeBase64Strict(text) {
  if (typeof text !== 'string' || text.length % 4 !== 0) return null;
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(text)) return null;
  const bytes = Buffer.from(text, 'base64');
  return bytes.toString('base64') === text ? bytes : null;
}

// Encapsulates to the client's key; throws when the key is not a valid ML-KEM-768 key.
export function encapsulate(ek) {
  const { cipherText, sharedSecret } = ml_kem768.encapsulate(new Uint8Array(ek));
  return { ct: Buffer.from(cipherText), kdev: deriveKdev(sharedSecret) };
}

export function deriveKdev(sharedSecret) {
  return Buffer.from(hkdfSync('sha256', Buffer.from(sharedSecret), Buffer.alloc(0), Buffer.from(KDEV_INFO), 32));
}

// Sealed payload: Base64(nonce(12) || ciphertext || tag(16)), ChaCha20-Poly1305, no AAD.
export function seal(kdev, plaintext) {
  const nonce = randomBytes(12);
  const cipher = createCipheriv('chacha20-poly1305', kdev, nonce, { authTagLength: 16 });
  const body = Buffer.concat([cipher.update(plaintext), cipher.final()]);
  return Buffer.concat([nonce, body, cipher.getAuthTag()]).toString('base64');
}

export function open(kdev, payload) {
  const bytes = decodeBase64Strict(payload);
  if (!bytes || bytes.length < 28) return null;
  const decipher = createDecipheriv('chacha20-poly1305', kdev, bytes.subarray(0, 12), { authTagLength: 16 });
  decipher.setAuthTag(bytes.subarray(bytes.length - 16));
  try {
    return Buffer.concat([decipher.update(bytes.subarray(12, bytes.length - 16)), decipher.final()]);
  } catch {
    return null;
  }
}
