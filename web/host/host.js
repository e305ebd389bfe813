// The WASI host: runs pistfit.wasm on an argument vector, and lends the
// program's own reader of value texts. The page and Node share it; they
// differ only in how the module's bytes are found (compileModule) and where
// the bytes the program writes go (streams). Only what the program calls is
// implemented; every other call fails as not implemented.

export const ERRNO_SUCCESS = 0;
export const ERRNO_BADF = 8;
export const ERRNO_IO = 29;
export const ERRNO_NOSYS = 52;
export const FILETYPE_UNKNOWN = 0;
export const FILETYPE_BLOCK_DEVICE = 1;
export const FILETYPE_CHARACTER_DEVICE = 2;
export const FILETYPE_REGULAR_FILE = 4;
export const FILETYPE_SOCKET_STREAM = 6;
export const RIGHTS_FD_SEEK = 1n << 2n;
export const RIGHTS_FD_TELL = 1n << 5n;

const PAGE_BYTES = 65536;
const POINTER_BYTES = 4;

// The most bytes of text the module is handed at once: an argument vector
// as the module's start lays it out (each argument's UTF-8 bytes and NUL,
// and a pointer to each with a null one behind them), or a value text with
// the slot for its end pointer. It stays below 2 GiB, so that every size
// the module and this host handle fits a signed 32-bit number, with a
// mebibyte left for the module's own memory; a vector of exactly this
// many bytes runs. One limit for both is one limit to state.
export const MAX_TEXT_BYTES = 2 ** 31 - 2 ** 20;

// proc_exit ends the run by unwinding out of the module.
class ProcessExit {
  constructor(status) {
    this.status = status;
  }
}

// Where the program's writes go when they are kept for the caller: each
// chunk in written[fd], standard output and standard error only. Every
// stream looks like a terminal, so that the C library writes each line as
// it ends.
export function collectingStreams(written) {
  return {
    write(fd, chunk) {
      if (!Object.hasOwn(written, fd))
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

function refuseOverLimit(what, bytes, maxTextBytes) {
  if (bytes > maxTextBytes)
    throw new RangeError(`${what} ${bytes} bytes of the module's memory; ` +
      `at most ${maxTextBytes} fit`);
}

// Element 0 "pistfit" and args behind it, each as its bytes (the module
// is handed a NUL behind each), provided the vector fits in the module. A
// vector too long even at one byte for each UTF-16 unit, the fewest any
// takes, is refused before any of it is encoded. No NUL is appended to a
// text, since the longest text a JavaScript engine holds would then be
// one too long for it.
function encodeArguments(args, maxTextBytes) {
  const argv = ["pistfit"];
  for (let i = 0; i < args.length; i++)
    argv.push(args[i]);
  const pointerBytes = POINTER_BYTES * (argv.length + 1);
  const fewestBytes = argv.reduce((sum, arg) => sum + arg.length + 1, pointerBytes);
  refuseOverLimit("the arguments take at least", fewestBytes, maxTextBytes);
  const encoder = new TextEncoder();
  const encoded = argv.map((arg) => encoder.encode(arg));
  const bytes = encoded.reduce((sum, arg) => sum + arg.length + 1, pointerBytes);
  refuseOverLimit("the arguments take", bytes, maxTextBytes);
  return encoded;
}

// The WASI calls of one instance: argv (each argument's bytes, to which
// the module is handed a NUL behind each) and the streams its writes go
// to; memory() is the instance's memory once it exists.
function wasiCalls(argv, streams, memory) {
  const view = () => new DataView(memory().buffer);
  const bytes = () => new Uint8Array(memory().buffer);
  return {
    args_sizes_get(countAt, sizeAt) {
      view().setUint32(countAt, argv.length, true);
      view().setUint32(sizeAt, argv.reduce((sum, arg) => sum + arg.length + 1, 0), true);
      return ERRNO_SUCCESS;
    },
    args_get(pointersAt, textAt) {
      for (const arg of argv) {
        view().setUint32(pointersAt, textAt, true);
        bytes().set(arg, textAt);
        bytes()[textAt + arg.length] = 0;
        pointersAt += POINTER_BYTES;
        textAt += arg.length + 1;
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

// The host over compileModule(), which resolves to the compiled module.
// A text of more than maxTextBytes is refused with a RangeError; tests set
// it lower than the module's own limit.
export function createHost(compileModule, { maxTextBytes = MAX_TEXT_BYTES } = {}) {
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

  // A fresh instance, with element 0 "pistfit" and the given arguments
  // behind it, its writes going to streams.
  async function instantiate(args, streams) {
    const argv = encodeArguments(args, maxTextBytes);
    const module = await loadModule();
    let memory = null;
    const wasi = wasiCalls(argv, streams, () => memory);
    const imports = {
      wasi_snapshot_preview1: new Proxy(wasi, {
        get: (calls, name) => (Object.hasOwn(calls, name) ? calls[name] : () => ERRNO_NOSYS),
      }),
    };
    // At once, from the module compiled before: a page's first answer takes
    // several instances, and each asynchronous one would wait its turn
    // behind whatever else the page is doing.
    const instance = new WebAssembly.Instance(module, imports);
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
    // Encoded alone, as an argument is, and its NUL written behind it.
    const encoded = new TextEncoder().encode(text);
    const bytes = POINTER_BYTES + encoded.length + 1;
    refuseOverLimit("the text takes", bytes, maxTextBytes);
    const instance = await instantiate([], collectingStreams({ 1: [], 2: [] }));
    const memory = instance.exports.memory;
    const slot = memory.grow(Math.ceil(bytes / PAGE_BYTES)) * PAGE_BYTES;
    const textAt = slot + POINTER_BYTES;
    new Uint8Array(memory.buffer).set(encoded, textAt);
    new Uint8Array(memory.buffer)[textAt + encoded.length] = 0;
    const value = instance.exports.read_value(textAt, slot);
    const end = new DataView(memory.buffer).getUint32(slot, true);
    // What the reader takes is ASCII, so its bytes count characters.
    return { value, length: end - textAt };
  }

  return { loadModule, runProgram, readValue, runOn };
}
