"""The energy level of a 1D sweep, found in the records themselves.

boxwave_1d's first step leaves ψ = 1 inside the walls and 0 on them; each later
step multiplies the grid's sine mode k by G_k = 1 − i·Δt·ω_k, with
ω_k = (2/Δx²)·sin²(kπΔx/2), and that start holds the odd modes with the
coefficients c_k = (2/N)·cot(kπ/2N).  A run to t = f·T takes M steps of
Δt = f·T/M, and the period T = 2π/E, E = (nπ)²/2, is the level's: so the
densities |Σ c_k·sin(kπj/N)·G_k^(M−1)|² at the end of each run tell the level.
It is the n = 1..400 (n and −n write the same file) whose densities are
nearest the file's, in the root mean square.  Rounding to single precision
puts the file some 1e-4 from them, while the next level is ten to thousands
of times farther up to level 25, twice as far at level 33, and alike from
about level 40 on.  So a level is found where it fits to within 0.01 and the
next best fits at least twice as badly.  The viewer page has the same rule
(plot/view/sweep_level.js).
"""

import math

import numpy as np

from .level import Level

INTERVALS = 20
STEPS = 90000
PI = 3.1415927410125732  # the programs' π: rounded to 32 bits, then widened
LEVELS = np.arange(1, 401)
FIT = 0.01
APART = 2.0

_K = np.arange(1, INTERVALS, 2)
_OMEGA = 2 * INTERVALS ** 2 * np.sin(_K * math.pi / (2 * INTERVALS)) ** 2
_COEFFICIENT = (2 / INTERVALS) / np.tan(_K * math.pi / (2 * INTERVALS))
_SHAPE = np.sin(np.outer(_K, np.arange(INTERVALS + 1)) * math.pi / INTERVALS)


def densities(levels, f):
    """The densities at the nodes after a run to t = f·T of each level, for the
    scheme in exact arithmetic: one row a level."""
    energy = (np.asarray(levels, dtype=float) * PI) ** 2 / 2
    dt = f * (2 * PI / energy) / STEPS
    step = np.outer(dt, _OMEGA)
    size = _COEFFICIENT * np.exp((STEPS - 1) / 2 * np.log1p(step ** 2))
    phase = -(STEPS - 1) * np.arctan(step)
    psi = (size * np.exp(1j * phase)) @ _SHAPE
    return psi.real ** 2 + psi.imag ** 2


def find_sweep_level(sweep):
    """The level n ≥ 1 that made the sweep, or None and why none is found."""
    sums = np.zeros(len(LEVELS))
    count = 0
    for f, run in zip(sweep.times, sweep.density):
        values = np.array([math.nan if rho is None else rho for rho in run])
        finite = np.isfinite(values)
        if not finite.any():
            continue
        sums += ((densities(LEVELS, f)[:, finite] - values[finite]) ** 2).sum(axis=1)
        count += int(finite.sum())
    if count == 0:
        return Level(None, True, "no finite density in the file")
    distance = np.sqrt(sums / count)
    best, other = np.argsort(distance, kind="stable")[:2]
    if distance[best] > FIT:
        return Level(None, True, "no level's runs fit the densities")
    if distance[other] < APART * distance[best]:
        low, high = sorted((int(LEVELS[best]), int(LEVELS[other])))
        return Level(None, True, f"the densities fit levels {low} and {high} alike; from about "
                                 "level 35 up, rounding to single precision hides the differences "
                                 "between levels")
    return Level(int(LEVELS[best]), True)
