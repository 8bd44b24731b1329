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


def _title(figure, text, left_out):
    if left_out:
        text += f"\n{left_out} values are NaN or infinite and are left out"
    figure.suptitle(text)


def _density_axis(axis):
    # Linear near 0 so the walls show, logarithmic above 1 where the
    # explicit scheme grows by orders of magnitude.
    axis.set_yscale("symlog", linthresh=1.0)
    axis.grid(True, which="major", alpha=0.3)


def sweep_figure(sweep):
    density, left_out = _finite(sweep.density)
    figure = Figure(figsize=(10, 4.3), layout="constrained")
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
    profiles.set_ylim(bottom=0)
    profiles.legend(title="t/T", loc="upper left", bbox_to_anchor=(1.01, 1),
                    fontsize=8, title_fontsize=9, frameon=False)

    centre.plot(sweep.times, density[:, CENTRE_NODE], marker="o", color="tab:red")
    centre.set_xlabel("t/T")
    centre.set_ylabel("|ψ(0.5)|²")
    centre.set_title("density at x = 0.5")
    _density_axis(centre)
    centre.set_ylim(bottom=0)

    _title(figure, "boxwave_1d: uniform start, explicit steps", left_out)
    return figure


def _finite_range(values):
    finite = values.compressed()
    finite = finite[np.isfinite(finite)]
    if not finite.size:
        return 0.0, 0.0
    return float(finite.min()), float(finite.max())


def _heat_map(figure, axis, values, label, colour_map, limits):
    colours = colormaps[colour_map].copy()
    colours.set_bad(alpha=0.0)
    low, high = limits
    if low == high:
        low, high = low - 1, high + 1
    half = 0.5 / (values.shape[0] - 1)
    image = axis.imshow(values.T, origin="lower", cmap=colours, vmin=low, vmax=high,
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
    # Re psi on a diverging map centred on 0 (levels above 1 have negative lobes);
    # the relative difference on its own range, since it barely varies.
    re_psi = np.ma.masked_invalid(re_psi)
    low, high = _finite_range(re_psi)
    limit = max(abs(low), abs(high))
    _heat_map(figure, left, re_psi, "Re ψ", "RdBu_r", (-limit, limit))
    left.set_title("Re ψ after one period")
    relative = np.ma.masked_where(walls | ~np.isfinite(relative), relative)
    _heat_map(figure, right, relative, "(Re ψ − ref) / ref", "viridis", _finite_range(relative))
    shape = "sin(πx)·sin(πy)" if level == 1 else f"sin({level}πx)·sin({level}πy)"
    mean = f"mean {relative.mean():.3g}" if relative.count() else "no finite values"
    right.set_title(f"relative difference from ref = {shape}\n{mean}, blank where ref = 0",
                    fontsize=10)

    _title(figure, f"boxwave_2d: {n + 1} × {n + 1} nodes, eigenstate start", left_out)
    return figure
