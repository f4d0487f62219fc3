export function start() { document.body.textContent = "started"; }
