import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { ml_kem768, ml_kem1024 } from '@noble/post-quantum/ml-kem.js';
import { createMlKem768 } from 'mlkem';
import { bytesFrom } from './sealed_payload.mjs';

const hex = (bytes) => Buffer.from(bytes).toString('hex');
// Large outputs are recorded by their SHA3-256 to keep the files small.
const digest = (bytes) => createHash('sha3-256').update(bytes).digest('hex');
const same = (a, b, what) => {
  if (hex(a) !== hex(b)) throw new Error(`@noble/post-quantum and mlkem disagree on ${what}`);
};

// ML-KEM-768 from fixed seeds, by two independent implementations that must agree byte for
// byte. Each line also has the secret that decapsulation gives for the ciphertext with byte
// `flip` xored with 1 (implicit rejection).
export const mlkem768Vectors = async () => {
  const other = await createMlKem768();
  const lines = [];
  for (let i = 0; i < 12; i++) {
    const seed = bytesFrom(`ml-kem-768 seed ${i}`, 64);
    const message = bytesFrom(`ml-kem-768 message ${i}`, 32);
    const keys = ml_kem768.keygen(seed);
    const [pk, sk] = other.deriveKeyPair(seed);
    same(keys.publicKey, pk, 'the public key');
    same(keys.secretKey, sk, 'the secret key');
    const { cipherText, sharedSecret } = ml_kem768.encapsulate(keys.publicKey, message);
    const [ct, ss] = other.encap(pk, message);
    same(cipherText, ct, 'the ciphertext');
    same(sharedSecret, ss, 'the shared secret');
    same(ml_kem768.decapsulate(cipherText, keys.secretKey), sharedSecret, 'decapsulation');

    const flip = (i * 97) % cipherText.length;
    const tampered = Uint8Array.from(cipherText);
    tampered[flip] ^= 1;
    const rejected = ml_kem768.decapsulate(tampered, keys.secretKey);
    same(rejected, other.decap(tampered, sk), 'implicit rejection');
    lines.push([hex(seed), hex(message), digest(keys.publicKey), digest(keys.secretKey), digest(cipherText),
      hex(sharedSecret), flip, hex(rejected)].join(' '));
  }
  return lines;
};

// ML-KEM-1024 (FIPS 203) from fixed seeds: the same sizes as round-3 Kyber-1024, but other
// keys and secrets. Kyber-1024 must not reproduce them.
export const mlkem1024Vectors = () => {
  const lines = [];
  for (let i = 0; i < 3; i++) {
    const seed = bytesFrom(`ml-kem-1024 seed ${i}`, 64);
    const message = bytesFrom(`ml-kem-1024 message ${i}`, 32);
    const keys = ml_kem1024.keygen(seed);
    const { cipherText, sharedSecret } = ml_kem1024.encapsulate(keys.publicKey, message);
    lines.push([hex(seed), hex(message), digest(keys.publicKey), digest(cipherText), hex(sharedSecret)].join(' '));
  }
  return lines;
};

// NIST's round-3 known-answer file for Kyber-1024, as shipped by crystals-kyber 5.1.0, reduced
// to the DRBG seed, the digests of pk, sk and ct, and the shared secret; then the secret that
// crystals-kyber's decapsulation gives for the KAT ciphertext with byte `flip` xored with 1.
export const kyber1024KatVectors = () => {
  const require = createRequire(import.meta.url);
  const kyber = require('crystals-kyber');
  const path = require.resolve('crystals-kyber/PQCkemKAT_3168.rsp');
  const records = readFileSync(path, 'utf8').split(/\r?\n\r?\n/).filter((r) => r.includes('count ='));
  const lines = records.map((record) => {
    const field = (name) => record.match(new RegExp(`^${name} = ([0-9A-Fa-f]*)$`, 'm'))[1];
    const bytes = (name) => Buffer.from(field(name), 'hex');
    if (bytes('pk').length !== 1568 || bytes('sk').length !== 3168 || bytes('ct').length !== 1568) {
      throw new Error(`unexpected sizes in record ${field('count')}`);
    }
    if (hex(kyber.Decrypt1024(bytes('ct'), bytes('sk'))) !== field('ss').toLowerCase()) {
      throw new Error(`crystals-kyber does not reproduce record ${field('count')}`);
    }
    const flip = (Number(field('count')) * 131) % 1568;
    const tampered = bytes('ct');
    tampered[flip] ^= 1;
    const rejected = kyber.Decrypt1024(tampered, bytes('sk'));
    return [field('count'), field('seed').toLowerCase(), digest(bytes('pk')), digest(bytes('sk')), digest(bytes('ct')),
      field('ss').toLowerCase(), flip, hex(rejected)].join(' ');
  });
  if (lines.length !== 100) throw new Error(`expected 100 records, found ${lines.length}`);
  return lines;
};
