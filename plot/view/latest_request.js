// Requests of which only the latest matters (a frame of the time control, a
// setting of the knobs): never more than one in flight; one asked for while
// another is out waits, and takes the place of any that waited before it.
export function latestRequest(ask, use, fail) {
  let busy = false;
  let wanted = null;
  const pump = () => {
    if (busy || wanted === null) return;
    const query = wanted;
    wanted = null;
    busy = true;
    Promise.resolve().then(() => ask(query))
      .then((answer) => use(answer, query), (error) => fail(error, query))
      .finally(() => {
        busy = false;
        pump();
      });
  };
  return (query) => {
    wanted = query;
    pump();
  };
}
