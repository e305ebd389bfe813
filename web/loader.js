// The browser's loader of the module: inline in the self-contained page,
// else fetched beside the page, compiled while it streams in when it is
// served as WebAssembly.
export async function compilePageModule() {
  const inline = document.getElementById("pistfit-module");
  if (inline !== null) {
    const text = atob(inline.textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++)
      bytes[i] = text.charCodeAt(i);
    return WebAssembly.compile(bytes);
  }
  const response = await fetch("pistfit.wasm");
  if (!response.ok)
    throw new Error("pistfit.wasm: " + response.status + " " + response.statusText);
  const type = (response.headers.get("Content-Type") || "").split(";")[0].trim().toLowerCase();
  if (type === "application/wasm" && WebAssembly.compileStreaming)
    return WebAssembly.compileStreaming(response);
  return WebAssembly.compile(await response.arrayBuffer());
}
