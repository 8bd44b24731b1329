// The range of a level study as typed, and its entry in the page's address
// (#study_boxwave_2d=1..40): pure, tested under node.

export const MOST_STUDY_LEVELS = 1000;

// {first, last} of a range as typed, or {why}: what is wrong with it.
export function studyRange(program, firstText, lastText) {
  const whole = (text) => (/^\s*[+-]?\d+\s*$/.test(text) ? Number(text) : null);
  const [first, last] = [whole(firstText), whole(lastText)];
  if (first === null || last === null) return {why: "a study needs the first and the last level, as whole numbers"};
  if (first > last) return {why: `the range is reversed: from ${first} down to ${last}; give the lower level first`};
  const count = last - first + 1;
  if (program === "boxwave_1d" && first <= 0 && last >= 0) {
    return {why: "the range holds level 0, which boxwave_1d refuses (it has no period): study levels above 0"};
  }
  if (count > MOST_STUDY_LEVELS) {
    return {why: `the range holds ${count} levels; a study takes at most ${MOST_STUDY_LEVELS}`};
  }
  if (!Number.isSafeInteger(first) || first < -2147483648 || last > 2147483647) {
    return {why: "the levels are 32-bit numbers, from −2147483648 to 2147483647"};
  }
  return {first, last};
}

export const studyAddress = (program, first, last) => `study_${program}=${first}..${last}`;
