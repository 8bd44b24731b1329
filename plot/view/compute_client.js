// Levels computed in this page by the programs' own code: the worker of
// compute_worker.js (the text of #compute-worker) started from a Blob URL and
// sent the module (#compute-module: gzipped, in base64) at once, so that it
// is compiled before the first request.
//
// computeLevel(program, reply) gives a promise of the bytes of Result.txt.
// Each request has its own id and promise; a refusal rejects it with an Error
// named by the worker's class of error (ReplyRefused: the message is the
// program's report line), since classes do not cross to the worker and back.
"use strict";

const PROGRAMS = {boxwave_1d: 1, boxwave_2d: 2};

function startComputing() {
  const pending = new Map();
  let lastId = 0;
  const failure = (errorClass, message) => Object.assign(new Error(message), {name: errorClass});
  let worker;
  try {
    const source = document.getElementById("compute-worker").textContent;
    worker = new Worker(URL.createObjectURL(new Blob([source], {type: "text/javascript"})));
  } catch (error) {
    const refused = failure("ModuleError", `levels cannot be computed here: ${error.message}`);
    return () => Promise.reject(refused);
  }
  worker.onmessage = ({data}) => {
    const request = pending.get(data.id);
    pending.delete(data.id);
    if (data.ok) request.resolve(data.bytes);
    else request.reject(failure(data.errorClass, data.message));
  };
  // The worker itself failed (the console says why): no request of those
  // waiting will be answered.
  worker.onerror = (event) => {
    for (const request of pending.values()) {
      request.reject(failure("WorkerError", `the computing worker failed: ${event.message}`));
    }
    pending.clear();
  };
  const ask = (message) => new Promise((resolve, reject) => {
    const id = ++lastId;
    pending.set(id, {resolve, reject});
    worker.postMessage({id, ...message});
  });
  // A failure to load is the answer to each request after it.
  ask({load: document.getElementById("compute-module").textContent}).catch(() => {});
  return (program, reply) => ask({program: PROGRAMS[program], reply});
}

const computeLevel = startComputing();
