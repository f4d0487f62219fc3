// Reports the first painted frame after load, then times sequential invokes of current_user.
addEventListener("load", () => requestAnimationFrame(() => requestAnimationFrame(async () => {
  const host = window.__QUORVEL__;
  await host.core.invoke("bench_painted", {});
  const calls = 2000;
  const start = performance.now();
  for (let i = 0; i < calls; ++i) await host.core.invoke("current_user", {});
  await host.core.invoke("bench_round_trips", { calls, ms: performance.now() - start });
})));
