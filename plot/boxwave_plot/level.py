"""The energy level of a 2D grid: given with -n, or found in the records themselves.

boxwave_2d starts from the eigenstate sin(nπx)·sin(nπy) and writes Re ψ after
one period.  The explicit steps only turn the phase of that state (Re ψ is
the mode times cos of the phase error, whose sign flips from level 6 on), so
the level shows as the mode on which Re ψ has the largest projection in size.
On the 10 × 10 grid the modes n = 1..9 are orthogonal and every other level
gives one of them again: at the nodes, level m is level n when m ≡ ±n
(mod 20), up to sign, and levels 0, 10, 20, … vanish, leaving rounding noise
(or NaN, level 0).
"""

import math
from dataclasses import dataclass

import numpy as np

INTERVALS = 10
MODES = range(1, INTERVALS)
# Sum over the interior nodes of sin²(nπi/10)·sin²(nπj/10), the same for every mode.
MODE_NORM = (INTERVALS / 2) ** 2

# A run of a level n ≢ 0 (mod 10) leaves its mode with amplitude 0.08 or more
# (the start is 1; the phase of level 6 falls short by nearly a quarter turn)
# and puts all but rounding in it: above 0.99 of the sum of squares inside
# the walls.  The leftovers of levels 0, 10, 20, … are far weaker for any
# sensible level (below 1e-8 up to level 1000) and spread over several modes
# (at most 0.8 in one), as do the starts of levels in the millions, which the
# 32-bit π scrambles.
LEAST_AMPLITUDE = 1e-4
LEAST_SHARE = 0.9


def mode(level, intervals=INTERVALS):
    """sin(level·π·x)·sin(level·π·y) at the nodes, exactly 0 where either sine vanishes."""
    nodes = np.arange(intervals + 1)
    sine = np.sin(level * math.pi * nodes / intervals)
    sine[(level * nodes) % intervals == 0] = 0.0
    return np.outer(sine, sine)


def same_nodes(level, intervals=INTERVALS):
    """The next three levels above a level n = 1..9 whose mode has the same nodes, up to sign."""
    period = 2 * intervals
    return [period - level, period + level, 2 * period - level]


def _alike(level, n, intervals=INTERVALS):
    return abs(level) % (2 * intervals) in (n, 2 * intervals - n)


@dataclass(frozen=True)
class Level:
    """The level a 2D picture compares with, or why there is none."""
    n: int | None         # None: no mode fits
    found: bool           # found in the records rather than given with -n
    why_none: str = ""    # where n is None
    fit: int | None = None  # given with -n: the level the records fit, if another
    fits: bool = True     # the records are this level's mode (up to the factor of the phase)

    def summary(self):
        if self.n is None:
            return f"no level found: {self.why_none}"
        if not self.found:
            other = f"; the records fit level {self.fit}" if self.fit else ""
            return f"level {self.n}, given with -n{other}"
        return f"level {self.n}, found in the records"


def find_level(re_psi):
    """The mode n = 1..9 that Re ψ (11 × 11 values, None past a cut) is made of."""
    if any(value is None for row in re_psi for value in row):
        return Level(None, True, "not every node is in the file")
    values = np.asarray(re_psi, dtype=float)
    inner = values[1:-1, 1:-1]
    finite = np.isfinite(inner)
    if not finite.any():
        return Level(None, True, "every value inside the walls is NaN or infinite")
    inner = np.where(finite, inner, 0.0)
    total = float((inner * inner).sum())
    if total == 0.0:
        return Level(None, True, "every value inside the walls is 0")
    amplitudes = [float((inner * mode(n)[1:-1, 1:-1]).sum()) / MODE_NORM for n in MODES]
    best = max(MODES, key=lambda n: abs(amplitudes[n - 1]))
    amplitude = amplitudes[best - 1]
    if abs(amplitude) < LEAST_AMPLITUDE:
        return Level(None, True, "only rounding noise inside the walls")
    if amplitude * amplitude * MODE_NORM < LEAST_SHARE * total:
        return Level(None, True, "no single mode makes up Re ψ")
    return Level(best, True)


def given_level(level, re_psi):
    """The level given with -n; names the level the records fit where that is another."""
    found = find_level(re_psi)
    fits = found.n is not None and _alike(level, found.n)
    return Level(abs(level), False, fit=None if fits else found.n, fits=fits)
