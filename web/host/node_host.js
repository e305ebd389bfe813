// Node's adapter to the host: the module read from a file, and the
// program's writes going to the process's own file descriptors.
import fs from "node:fs";
import tty from "node:tty";
import {
  ERRNO_SUCCESS, ERRNO_BADF, ERRNO_IO, FILETYPE_UNKNOWN, FILETYPE_BLOCK_DEVICE,
  FILETYPE_CHARACTER_DEVICE, FILETYPE_REGULAR_FILE, FILETYPE_SOCKET_STREAM,
  RIGHTS_FD_SEEK, RIGHTS_FD_TELL,
} from "./host.js";

// The WASI numbers of the errors a write can meet; any other is an I/O
// error.
const WASI_ERRNO = {
  EACCES: 2, EAGAIN: 6, EBADF: 8, ECONNRESET: 15, EDQUOT: 19, EFAULT: 21, EFBIG: 22,
  EINTR: 27, EINVAL: 28, EIO: 29, EISDIR: 31, ENOBUFS: 42, ENODEV: 43, ENOMEM: 48,
  ENOSPC: 51, ENOTCONN: 53, ENXIO: 60, EPERM: 63, EPIPE: 64, EROFS: 66, ETIMEDOUT: 70,
};

export function compileFileModule(file) {
  return WebAssembly.compile(fs.readFileSync(file));
}

// As the C library sees it: a terminal is a character device that cannot
// seek; anything else, one that can.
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

const errnoOf = (error) => Object.hasOwn(WASI_ERRNO, error.code) ? WASI_ERRNO[error.code] : ERRNO_IO;

// Each write goes to the descriptor at once, and its failure to the
// program, as a write(2) of its own would. Only standard output and
// standard error are the program's.
export function descriptorStreams() {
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
