// Starts the simulated accounting service on loopback and prints one JSON line with its ports:
//   node main.mjs --cert server.pem --key server.key [--account name:password]...
// Every module in routes/ adds the routes of one more area of the service.
// The service ends when its standard input closes, so it never outlives the test that started it.
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { AccountingService } from './service.mjs';

const args = process.argv.slice(2);
const options = { accounts: {} };
for (let i = 0; i < args.length; i += 2) {
  const [flag, value] = [args[i], args[i + 1]];
  if (flag === '--cert') options.cert = readFileSync(value);
  else if (flag === '--key') options.key = readFileSync(value);
  else if (flag === '--account') {
    const colon = value.indexOf(':');
    options.accounts[value.slice(0, colon)] = value.slice(colon + 1);
  } else {
    console.error(`unknown option ${flag}`);
    process.exit(2);
  }
}
if (!options.cert || !options.key) {
  console.error('usage: main.mjs --cert FILE --key FILE [--account name:password]...');
  process.exit(2);
}

const service = new AccountingService(options);
const routesDir = join(dirname(fileURLToPath(import.meta.url)), 'routes');
for (const file of readdirSync(routesDir).filter((f) => f.endsWith('.mjs')).sort()) {
  const module = await import(pathToFileURL(join(routesDir, file)).href);
  module.register(service);
}
const ports = await service.start();
process.stdout.write(`${JSON.stringify(ports)}\n`);

const stop = () => { service.close(); process.exit(0); };
process.stdin.on('end', stop);
process.stdin.on('error', stop);
process.stdin.resume();
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
