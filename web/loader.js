// The browser's loader of the module: inline in the self-contained page,
// else fetched beside the page, compiled while it streams in when it is
// served as WebAssembly.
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

export async function compilePageModule() {
  const inline = document.getElementById("pistfit-module");
  // Compiled at once: the bytes are here already, and the first answer
  // should not wait its turn behind whatever else the page is doing.
  if (inline !== null)
    return new WebAssembly.Module(decodedBase64(inline.textContent.trim()));
  const response = await fetch("pistfit.wasm");
  if (!response.ok)
    throw new Error("pistfit.wasm: " + response.status + " " + response.statusText);
  const type = (response.headers.get("Content-Type") || "").split(";")[0].trim().toLowerCase();
  if (type === "application/wasm" && WebAssembly.compileStreaming)
    return WebAssembly.compileStreaming(response);
  return WebAssembly.compile(await response.arrayBuffer());
}
