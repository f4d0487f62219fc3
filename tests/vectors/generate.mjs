// Writes the vector files in data/ from implementations independent of ours (Node's own
// crypto, @noble/post-quantum, mlkem, crystals-kyber). Run with `npm run generate`; the output
// is deterministic, so a second run leaves the files unchanged.
import { writeFileSync } from 'node:fs';
import { kyber1024KatVectors, mlkem1024Vectors, mlkem768Vectors } from './kem.mjs';
import { sealedPayloadVectors } from './sealed_payload.mjs';

const out = new URL('./data/', import.meta.url);
const write = (name, header, lines) =>
  writeFileSync(new URL(name, out), [...header.map((h) => `# ${h}`), ...lines, ''].join('\n'));

write('sealed_payload.txt', [
  'Sealed payloads made with Node\'s ChaCha20-Poly1305 (nonce || ciphertext || tag, standard Base64).',
  'key-hex plaintext-hex payload',
], sealedPayloadVectors());

write('mlkem768.txt', [
  'ML-KEM-768 by @noble/post-quantum 0.8 and mlkem 2.7 (identical output). sha3 = SHA3-256 of the bytes.',
  'Decapsulating the ciphertext with byte <flip> xored with 1 gives <rejected>.',
  'seed(d||z) message sha3(pk) sha3(sk) sha3(ct) shared-secret flip rejected',
], await mlkem768Vectors());

write('mlkem1024_fips203.txt', [
  'ML-KEM-1024 (FIPS 203) by @noble/post-quantum 0.8; round-3 Kyber-1024 must differ.',
  'seed(d||z) message sha3(pk) sha3(ct) shared-secret',
], mlkem1024Vectors());

write('kyber1024_kat.txt', [
  'NIST round-3 KAT PQCkemKAT_3168.rsp (crystals-kyber 5.1.0), reduced. sha3 = SHA3-256 of the bytes.',
  'Decapsulating the KAT ciphertext with byte <flip> xored with 1 gives <rejected> (crystals-kyber).',
  'count drbg-seed sha3(pk) sha3(sk) sha3(ct) shared-secret flip rejected',
], kyber1024KatVectors());
