// The WASI host: runs pistfit.wasm on an argument vector, and lends the
// program's own reader of value texts. The page and Node share it; they
// differ only in how the module's bytes are found and where the bytes the
// program writes go. Only what the program calls is implemented; every
// other call fails as not implemented.
//
// In a page this classic script defines the global pistfitHost. Loaded by
// Node as a CommonJS module it exports the host's parts instead.
"use strict";

const pistfitHost = (() => {
  function createPistfitHost(compileModule) {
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

    // Compiled once; a failed load is forgotten, so that the next run tries
    // again rather than failing until a reload.
    let compiled = null;

    function loadModule() {
      if (compiled === null) {
        compiled = compileModule();
        compiled.catch(() => {
          compiled = null;
        });
      }
      return compiled;
    }

    // Where the program's writes go when they are kept for the caller: each
    // chunk in written[fd], standard output and standard error only. Every
    // stream looks like a terminal, so that the C library writes each line
    // as it ends.
    function collectingStreams(written) {
      return {
        write(fd, chunk) {
          if (!(fd in written))
            return { errno: ERRNO_BADF, count: 0 };
          written[fd].push(chunk.slice());
          return { errno: ERRNO_SUCCESS, count: chunk.length };
        },
        describe(fd) {
          if (fd > 2)
            return { errno: ERRNO_BADF };
          return { errno: ERRNO_SUCCESS, filetype: FILETYPE_CHARACTER_DEVICE, rights: 0n };
        },
      };
    }

    // A fresh instance, with element 0 "pistfit" and the given arguments
    // behind it, its writes going to streams.
    async function instantiate(args, streams) {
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
        // Like write(2): the bytes of the vectors in order, up to the first
        // that the stream does not take whole; an error only when nothing at
        // all was written.
        fd_write(fd, iovecsAt, iovecCount, writtenAt) {
          let total = 0;
          for (let i = 0; i < iovecCount; i++) {
            const start = view().getUint32(iovecsAt + 8 * i, true);
            const length = view().getUint32(iovecsAt + 8 * i + 4, true);
            if (length === 0)
              continue;
            const result = streams.write(fd, bytes().subarray(start, start + length));
            if (result.errno !== ERRNO_SUCCESS && total === 0)
              return result.errno;
            total += result.count;
            if (result.count < length)
              break;
          }
          view().setUint32(writtenAt, total, true);
          return ERRNO_SUCCESS;
        },
        fd_fdstat_get(fd, statAt) {
          const stat = streams.describe(fd);
          if (stat.errno !== ERRNO_SUCCESS)
            return stat.errno;
          bytes().fill(0, statAt, statAt + 24);
          view().setUint8(statAt, stat.filetype);
          view().setBigUint64(statAt + 8, stat.rights, true);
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

    // Runs the program to its end, its writes going to streams; resolves to
    // its exit status.
    async function runOn(args, streams) {
      const instance = await instantiate(args, streams);
      try {
        instance.exports._start();
      } catch (e) {
        if (!(e instanceof ProcessExit))
          throw e;
        return e.status;
      }
      return 0;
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
      const status = await runOn(args, collectingStreams(written));
      return { stdout: decode(written[1]), stderr: decode(written[2]), status };
    }

    // What the program's reader makes of a value text: the value, and how
    // many characters of the text it reads (0 when it finds no number). The
    // text goes into memory of its own at the end of the module's, behind a
    // slot for the end pointer.
    async function readValue(text) {
      const instance = await instantiate([], collectingStreams({ 1: [], 2: [] }));
      const memory = instance.exports.memory;
      const encoded = new TextEncoder().encode(text + "\0");
      const slot = memory.grow(Math.ceil((4 + encoded.length) / PAGE_BYTES)) * PAGE_BYTES;
      new Uint8Array(memory.buffer).set(encoded, slot + 4);
      const value = instance.exports.read_value(slot + 4, slot);
      const end = new DataView(memory.buffer).getUint32(slot, true);
      // What the reader takes is ASCII, so its bytes count characters.
      return { value, length: end - (slot + 4) };
    }

    return { loadModule, runProgram, readValue, runOn };
  }

  // The page's module: inline in the self-contained page, else fetched beside
  // the page, compiled while it streams in when it is served as WebAssembly.
  async function compilePageModule() {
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

  // Under Node: the module beside this file, and the program's writes going
  // to the process's own file descriptors.
  function nodeParts() {
    const fs = require("node:fs");
    const path = require("node:path");
    const tty = require("node:tty");

    const ERRNO_SUCCESS = 0;
    const ERRNO_BADF = 8;
    const ERRNO_IO = 29;
    const FILETYPE_UNKNOWN = 0;
    const FILETYPE_BLOCK_DEVICE = 1;
    const FILETYPE_CHARACTER_DEVICE = 2;
    const FILETYPE_REGULAR_FILE = 4;
    const FILETYPE_SOCKET_STREAM = 6;
    const RIGHTS_FD_SEEK = 1n << 2n;
    const RIGHTS_FD_TELL = 1n << 5n;

    // The WASI numbers of the errors a write can meet; any other is an I/O
    // error.
    const WASI_ERRNO = {
      EACCES: 2, EAGAIN: 6, EBADF: 8, ECONNRESET: 15, EDQUOT: 19, EFAULT: 21, EFBIG: 22,
      EINTR: 27, EINVAL: 28, EIO: 29, EISDIR: 31, ENOBUFS: 42, ENODEV: 43, ENOMEM: 48,
      ENOSPC: 51, ENOTCONN: 53, ENXIO: 60, EPERM: 63, EPIPE: 64, EROFS: 66, ETIMEDOUT: 70,
    };

    function compileNodeModule() {
      return WebAssembly.compile(fs.readFileSync(path.join(__dirname, "pistfit.wasm")));
    }

    // As the C library sees it: a terminal is a character device that
    // cannot seek; anything else, one that can.
    function describeOpen(fd) {
      const stat = fs.fstatSync(fd);
      if (tty.isatty(fd))
        return { errno: ERRNO_SUCCESS, filetype: FILETYPE_CHARACTER_DEVICE, rights: 0n };
      let filetype = FILETYPE_UNKNOWN;
      if (stat.isFile())
        filetype = FILETYPE_REGULAR_FILE;
      else if (stat.isCharacterDevice())
        filetype = FILETYPE_CHARACTER_DEVICE;
      else if (stat.isBlockDevice())
        filetype = FILETYPE_BLOCK_DEVICE;
      else if (stat.isFIFO() || stat.isSocket())
        filetype = FILETYPE_SOCKET_STREAM;
      return { errno: ERRNO_SUCCESS, filetype, rights: RIGHTS_FD_SEEK | RIGHTS_FD_TELL };
    }

    function errnoOf(error) {
      return WASI_ERRNO[error.code] || ERRNO_IO;
    }

    // Each write goes to the descriptor at once, and its failure to the
    // program, as a write(2) of its own would. Only standard output and
    // standard error are the program's.
    function descriptorStreams() {
      return {
        write(fd, chunk) {
          if (fd !== 1 && fd !== 2)
            return { errno: ERRNO_BADF, count: 0 };
          try {
            return { errno: ERRNO_SUCCESS, count: fs.writeSync(fd, chunk) };
          } catch (e) {
            return { errno: errnoOf(e), count: 0 };
          }
        },
        describe(fd) {
          if (fd > 2)
            return { errno: ERRNO_BADF };
          try {
            return describeOpen(fd);
          } catch (e) {
            return { errno: errnoOf(e) };
          }
        },
      };
    }

    return { compileNodeModule, descriptorStreams };
  }

  if (typeof module === "object" && module !== null && typeof module.exports === "object") {
    const { compileNodeModule, descriptorStreams } = nodeParts();
    const host = createPistfitHost(compileNodeModule);
    module.exports = {
      runProgram: host.runProgram,
      readValue: host.readValue,
      // Runs the program on the process's own standard output and error;
      // resolves to its exit status.
      runCommand: (args) => host.runOn(args, descriptorStreams()),
      // Runs the program on streams of the caller's: write(fd, bytes) and
      // describe(fd) as above; resolves to its exit status.
      runOn: host.runOn,
    };
    return undefined;
  }
  return createPistfitHost(compilePageModule);
})();
