// The browser's loader of the module: inline in the self-contained page,
// else fetched beside the page, checked against the hash it was built with,
// and compiled.

const MODULE_NAME = "pistfit.wasm";

// The module's SHA-256 in the form fetch's integrity option takes; the
// site's build writes it in. The browser refuses any other bytes, from the
// network, the HTTP cache or the service worker alike.
const MODULE_INTEGRITY = "@MODULE_INTEGRITY@";

const DAMAGED_MODULE = "the page's program file (" + MODULE_NAME + ") is damaged, or is not the one " +
  "this page was built with, so nothing was computed. Reload the page to fetch it again.";

// The bytes of a base64 text; by the browser's own decoder where it has one.
export function decodedBase64(text) {
  if (typeof Uint8Array.fromBase64 === "function")
    return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++)
    bytes[i] = binary.charCodeAt(i);
  return bytes;
}

const statusError = (response) =>
  new Error(MODULE_NAME + ": " + response.status + " " + response.statusText);

// fetch rejects bytes that fail their check just as it rejects a failed
// connection, with a TypeError. A second fetch, without the check, tells
// the two apart: a sound answer to it means that the module came but was
// not the right one. Its bytes are never compiled.
async function whyNotFetched(error) {
  let response;
  try {
    response = await fetch(MODULE_NAME);
  } catch {
    return error;
  }
  if (response.body !== null)
    await response.body.cancel();
  return response.ok ? new Error(DAMAGED_MODULE) : statusError(response);
}

async function fetchedModule() {
  try {
    return await fetch(MODULE_NAME, { integrity: MODULE_INTEGRITY });
  } catch (error) {
    throw await whyNotFetched(error);
  }
}

export async function compilePageModule() {
  const inline = document.getElementById("pistfit-module");
  // Compiled at once: the bytes are here already, and the first answer
  // should not wait its turn behind whatever else the page is doing.
  if (inline !== null)
    return new WebAssembly.Module(decodedBase64(inline.textContent.trim()));
  const response = await fetchedModule();
  if (!response.ok)
    throw statusError(response);
  const type = (response.headers.get("Content-Type") || "").split(";")[0].trim().toLowerCase();
  if (type === "application/wasm" && WebAssembly.compileStreaming)
    return WebAssembly.compileStreaming(response);
  return WebAssembly.compile(await response.arrayBuffer());
}
