/**
 * Shows `text` in the frame's notice element with the success or the error look. The style
 * sheet's animation fades it in and out; no timer is involved.
 */
export function show_toast(text: string, ok: boolean): void {
  const toast = document.getElementById("toast");
  if (!toast) return;
  toast.textContent = text;
  toast.className = "toast";
  // Reading the layout applies the bare class before the animated one comes back, so the
  // animation restarts from its first frame even when the element was already running it.
  if (toast instanceof HTMLElement) void toast.offsetWidth;
  toast.className = ok ? "toast run ok" : "toast run err";
}
