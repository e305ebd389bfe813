// The WASI host: runs pistfit.wasm on an argument vector and gives back
// exactly the bytes it wrote and its exit status, and lends the page the
// program's own reader of value texts. Only what the program calls is
// implemented; every other call fails as not implemented.
"use strict";

const pistfitHost = (() => {
  const ERRNO_SUCCESS = 0;
  const ERRNO_BADF = 8;
  const ERRNO_NOSYS = 52;
  const FILETYPE_CHARACTER_DEVICE = 2;
  const PAGE_BYTES = 65536;

  // proc_exit ends the run by unwinding out of the module.
  class ProcessExit {
    constructor(status) {
      this.status = status;
    }
  }

  // The module's bytes: inline in the self-contained page, else fetched
  // beside the page.
  async function moduleBytes() {
    const inline = document.getElementById("pistfit-module");
    if (inline !== null) {
      const text = atob(inline.textContent.trim());
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++)
        bytes[i] = text.charCodeAt(i);
      return bytes;
    }
    const response = await fetch("pistfit.wasm");
    if (!response.ok)
      throw new Error("pistfit.wasm: " + response.status + " " + response.statusText);
    return response.arrayBuffer();
  }

  // Compiled once; a failed load is forgotten, so that the next run tries
  // again rather than failing until a reload.
  let compiled = null;

  function loadModule() {
    if (compiled === null) {
      compiled = moduleBytes().then((bytes) => WebAssembly.compile(bytes));
      compiled.catch(() => {
        compiled = null;
      });
    }
    return compiled;
  }

  // A fresh instance, with element 0 "pistfit" and the given arguments
  // behind it, writing into written[1] and written[2].
  async function instantiate(args, written) {
    const module = await loadModule();
    const encoder = new TextEncoder();
    const argv = ["pistfit", ...args].map((arg) => encoder.encode(arg + "\0"));
    let memory = null;
    const view = () => new DataView(memory.buffer);
    const bytes = () => new Uint8Array(memory.buffer);
    const wasi = {
      args_sizes_get(countAt, sizeAt) {
        view().setUint32(countAt, argv.length, true);
        view().setUint32(sizeAt, argv.reduce((sum, arg) => sum + arg.length, 0), true);
        return ERRNO_SUCCESS;
      },
      args_get(pointersAt, textAt) {
        for (const arg of argv) {
          view().setUint32(pointersAt, textAt, true);
          bytes().set(arg, textAt);
          pointersAt += 4;
          textAt += arg.length;
        }
        return ERRNO_SUCCESS;
      },
      environ_sizes_get(countAt, sizeAt) {
        view().setUint32(countAt, 0, true);
        view().setUint32(sizeAt, 0, true);
        return ERRNO_SUCCESS;
      },
      environ_get() {
        return ERRNO_SUCCESS;
      },
      fd_write(fd, iovecsAt, iovecCount, writtenAt) {
        if (!(fd in written))
          return ERRNO_BADF;
        let total = 0;
        for (let i = 0; i < iovecCount; i++) {
          const start = view().getUint32(iovecsAt + 8 * i, true);
          const length = view().getUint32(iovecsAt + 8 * i + 4, true);
          written[fd].push(bytes().slice(start, start + length));
          total += length;
        }
        view().setUint32(writtenAt, total, true);
        return ERRNO_SUCCESS;
      },
      fd_fdstat_get(fd, statAt) {
        if (fd > 2)
          return ERRNO_BADF;
        bytes().fill(0, statAt, statAt + 24);
        view().setUint8(statAt, FILETYPE_CHARACTER_DEVICE);
        return ERRNO_SUCCESS;
      },
      fd_prestat_get() {
        return ERRNO_BADF; // no directories are open to the program
      },
      fd_close() {
        return ERRNO_SUCCESS;
      },
      proc_exit(status) {
        throw new ProcessExit(status);
      },
    };
    const imports = {
      wasi_snapshot_preview1: new Proxy(wasi, {
        get: (host, name) => host[name] || (() => ERRNO_NOSYS),
      }),
    };
    const instance = await WebAssembly.instantiate(module, imports);
    memory = instance.exports.memory;
    return instance;
  }

  function decode(chunks) {
    const all = new Uint8Array(chunks.reduce((sum, c) => sum + c.length, 0));
    let at = 0;
    for (const c of chunks) {
      all.set(c, at);
      at += c.length;
    }
    return new TextDecoder().decode(all);
  }

  // Runs the program; resolves to its standard output and standard error
  // as text, exactly as written, and its exit status.
  async function runProgram(args) {
    const written = { 1: [], 2: [] };
    const instance = await instantiate(args, written);
    let status = 0;
    try {
      instance.exports._start();
    } catch (e) {
      if (!(e instanceof ProcessExit))
        throw e;
      status = e.status;
    }
    return { stdout: decode(written[1]), stderr: decode(written[2]), status };
  }

  // What the program's reader makes of a value text: the value, and how
  // many characters of the text it reads (0 when it finds no number). The
  // text goes into memory of its own at the end of the module's, behind a
  // slot for the end pointer.
  async function readValue(text) {
    const instance = await instantiate([], { 1: [], 2: [] });
    const memory = instance.exports.memory;
    const encoded = new TextEncoder().encode(text + "\0");
    const slot = memory.grow(Math.ceil((4 + encoded.length) / PAGE_BYTES)) * PAGE_BYTES;
    new Uint8Array(memory.buffer).set(encoded, slot + 4);
    const value = instance.exports.read_value(slot + 4, slot);
    const end = new DataView(memory.buffer).getUint32(slot, true);
    // What the reader takes is ASCII, so its bytes count characters.
    return { value, length: end - (slot + 4) };
  }

  return { loadModule, runProgram, readValue };
})();
