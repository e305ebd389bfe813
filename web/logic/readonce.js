// A read by the program kept for as long as what it reads stays the same:
// each run of a row asks again for the settings it goes by. A read that
// failed is not kept, so that the next asks again.
export function keptWhileSame(read) {
  let kept = { key: null, promise: null };
  return (...args) => {
    const key = JSON.stringify(args);
    if (kept.key !== key) {
      const promise = read(...args);
      kept = { key, promise };
      promise.catch(() => {
        if (kept.promise === promise)
          kept = { key: null, promise: null };
      });
    }
    return kept.promise;
  };
}
