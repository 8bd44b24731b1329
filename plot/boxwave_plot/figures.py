"""The two pictures: the 1D sweep and the 2D grid, as matplotlib figures."""

import math

import matplotlib

matplotlib.use("Agg")

import numpy as np  # noqa: E402  (after the backend is chosen)
from matplotlib import colormaps  # noqa: E402
from matplotlib.figure import Figure  # noqa: E402

CENTRE_NODE = 10   # x = 0.5 in the 1D sweep


def _finite(values):
    """The values as an array with NaN in place of every non-finite one, and their count."""
    array = np.array(values, dtype=float)
    bad = ~np.isfinite(array)
    array[bad] = np.nan
    return array, int(bad.sum())


def _note_left_out(figure, count):
    if count:
        figure.text(0.01, 0.01, f"{count} values are NaN or infinite and are left out",
                    fontsize=8, color="firebrick")


def _density_axis(axis):
    # Linear near 0 so the walls show, logarithmic above 1 where the
    # explicit scheme grows by orders of magnitude.
    axis.set_yscale("symlog", linthresh=1.0)
    axis.grid(True, which="major", alpha=0.3)


def sweep_figure(sweep):
    density, left_out = _finite(sweep.density)
    figure = Figure(figsize=(11, 4.6), layout="constrained")
    profiles, centre = figure.subplots(1, 2, width_ratios=(1.6, 1))
    colours = colormaps["viridis"]
    runs = len(sweep.times)
    for run, t in enumerate(sweep.times):
        label = "NaN" if math.isnan(t) else f"{t:.2f}"
        profiles.plot(sweep.x, density[run], marker=".", markersize=4, linewidth=1.2,
                      color=colours(run / max(runs - 1, 1)), label=label)
    profiles.set_xlabel("x")
    profiles.set_ylabel("|ψ|²")
    profiles.set_xlim(0, 1)
    profiles.set_title("density at the end of each run")
    _density_axis(profiles)
    profiles.legend(title="t/T", loc="upper left", bbox_to_anchor=(1.01, 1),
                    fontsize=8, title_fontsize=9, frameon=False)

    centre.plot(sweep.times, density[:, CENTRE_NODE], marker="o", color="tab:red")
    centre.set_xlabel("t/T")
    centre.set_ylabel("|ψ(0.5)|²")
    centre.set_title("density at x = 0.5")
    _density_axis(centre)

    figure.suptitle("boxwave_1d: uniform start, explicit steps")
    _note_left_out(figure, left_out)
    return figure


def _symmetric_limit(array):
    finite = np.abs(array[np.isfinite(array)])
    limit = float(finite.max()) if finite.size else 0.0
    return limit if limit > 0 else 1.0


def _heat_map(figure, axis, values, label):
    colours = colormaps["RdBu_r"].copy()
    colours.set_bad(alpha=0.0)
    limit = _symmetric_limit(values.filled(np.nan))
    n = values.shape[0] - 1
    half = 0.5 / n
    image = axis.imshow(values.T, origin="lower", cmap=colours, vmin=-limit, vmax=limit,
                        extent=(-half, 1 + half, -half, 1 + half), interpolation="nearest")
    axis.set_xlabel("x")
    axis.set_ylabel("y")
    figure.colorbar(image, ax=axis, label=label, shrink=0.9)


def reference_is_zero(level, i, j, n):
    """sin(level π i/n) sin(level π j/n) vanishes exactly on these nodes."""
    return (level * i) % n == 0 or (level * j) % n == 0


def grid_figure(grid, level=1):
    re_psi, left_out = _finite(grid.re_psi)
    n = re_psi.shape[0] - 1
    nodes = np.arange(n + 1)
    reference = np.outer(np.sin(level * math.pi * nodes / n), np.sin(level * math.pi * nodes / n))
    walls = np.array([[reference_is_zero(level, i, j, n) for j in nodes] for i in nodes])
    with np.errstate(divide="ignore", invalid="ignore"):
        relative = (re_psi - reference) / reference

    figure = Figure(figsize=(10.5, 4.6), layout="constrained")
    left, right = figure.subplots(1, 2)
    _heat_map(figure, left, np.ma.masked_invalid(re_psi), "Re ψ")
    left.set_title("Re ψ after one period")
    _heat_map(figure, right, np.ma.masked_where(walls | ~np.isfinite(relative), relative),
              "(Re ψ − ref) / ref")
    shape = "sin(πx)·sin(πy)" if level == 1 else f"sin({level}πx)·sin({level}πy)"
    right.set_title(f"relative difference from ref = {shape}")

    figure.suptitle(f"boxwave_2d: {n + 1} × {n + 1} nodes, eigenstate start")
    _note_left_out(figure, left_out)
    return figure
