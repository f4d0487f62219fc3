// Writes the vector files in data/ from implementations independent of ours (Node's own
// crypto, @noble/post-quantum, mlkem, crystals-kyber). Run with `npm run generate`; the output
// is deterministic, so a second run leaves the files unchanged.
import { writeFileSync } from 'node:fs';
import { sealedPayloadVectors } from './sealed_payload.mjs';

const out = new URL('./data/', import.meta.url);
const write = (name, header, lines) =>
  writeFileSync(new URL(name, out), [...header.map((h) => `# ${h}`), ...lines, ''].join('\n'));

write('sealed_payload.txt', [
  'Sealed payloads made with Node\'s ChaCha20-Poly1305 (nonce || ciphertext || tag, standard Base64).',
  'key-hex plaintext-hex payload',
], sealedPayloadVectors());
