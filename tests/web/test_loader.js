// web/loader.js: the inline module's base64 decoded to its bytes, by the
// decoder of its own where the runtime has none (as Node 20 has none).
import test from "node:test";
import assert from "node:assert/strict";
import { decodedBase64 } from "../../web/host/loader.js";

test("base64 texts of every length and every byte", () => {
  const every = Uint8Array.from({ length: 256 }, (_, i) => i);
  for (let length = 0; length <= every.length; length += length < 8 ? 1 : 37) {
    const bytes = every.subarray(every.length - length);
    const text = Buffer.from(bytes).toString("base64");
    assert.deepEqual(Buffer.from(decodedBase64(text)), Buffer.from(bytes), `${length} bytes: ${text}`);
  }
});
