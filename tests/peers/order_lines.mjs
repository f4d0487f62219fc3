// The order loop the simulated services share: one JSON object a line on stdin, {"op": NAME, "id": N,
// ...}, handed to orders[NAME]; each answered on stdout as {"id":N,"ok":VALUE} or {"id":N,"error":TEXT}.
// When stdin closes, the test that started us is gone: so are we.
import { createInterface } from 'node:readline';

function answer(id, ok) {
  process.stdout.write(JSON.stringify({ id, ok }) + '\n');
}

export function serve_orders(orders) {
  const lines = createInterface({ input: process.stdin });
  lines.on('line', (line) => {
    let order;
    try {
      order = JSON.parse(line);
      answer(order.id, orders[order.op](order));
    } catch (e) {
      answer(order?.id ?? null, { error: String(e) });
    }
  });
  lines.on('close', () => process.exit(0));
}
