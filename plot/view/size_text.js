// A value of the engine's what-if document beside the base-10 logarithm of
// its size (what_if.h: the log10 members): the value as the page shows it
// where it is finite, and where it passed the largest double its size from
// the engine's log10, "about 4.46×10³⁴⁴⁰⁵".  Only the mantissa is worked
// out here, from the log10's fraction, to print it.
import {printed, shown} from "./figures.js";

const SIZE_DIGITS = 3;

export const beyondDouble = (value, log10) => (value === Infinity || value === -Infinity) && Number.isFinite(log10);

export function sizeText(value, log10) {
  if (!beyondDouble(value, log10)) return shown(value);
  let power = Math.floor(log10);
  let mantissa = Number((10 ** (log10 - power)).toPrecision(SIZE_DIGITS));
  if (mantissa >= 10) {
    mantissa = 1;
    power += 1;
  }
  return `about ${value < 0 ? "−" : ""}${printed(`${mantissa}e${power}`)}`;
}
