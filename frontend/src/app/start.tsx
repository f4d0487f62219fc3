import { render } from "solid-js/web";
import "../../styles.css";
import { App } from "./App";

// A fatal error has nowhere to go but the console: nothing is shown and nothing is sent.
function install_error_hook(): void {
  const report = (error: unknown) => {
    const stack = error instanceof Error && error.stack ? error.stack : new Error().stack;
    console.error(`${error instanceof Error ? error.message : String(error)}\n${stack ?? ""}`);
  };
  window.addEventListener("error", (ev) => report(ev.error ?? ev.message));
  window.addEventListener("unhandledrejection", (ev) => report(ev.reason));
}

install_error_hook();
render(() => <App />, document.body);
