"""The two pictures: the 1D sweep and the 2D grid, as matplotlib figures."""

import math

import matplotlib

matplotlib.use("Agg")

import numpy as np  # noqa: E402  (after the backend is chosen)
from matplotlib import colormaps  # noqa: E402
from matplotlib.figure import Figure  # noqa: E402
from matplotlib.ticker import NullFormatter, ScalarFormatter  # noqa: E402

from .level import mode, same_nodes  # noqa: E402
from .result_file import NODES_2D  # noqa: E402

CENTRE_NODE = 10   # x = 0.5 in the 1D sweep


def _finite(values):
    """The values as an array with NaN in place of every non-finite one, and the
    count of those among the records (None, a node past a cut, is no record)."""
    array = np.array(values, dtype=float)
    present = np.array([[value is not None for value in row] for row in values], dtype=bool)
    bad = ~np.isfinite(array)
    array[bad] = np.nan
    return array, int((bad & present).sum())


def _title(figure, text, left_out, reading):
    if reading.cut_short:
        text += f"\n{reading.summary()}"
    if left_out:
        text += f"\n{left_out} values are NaN or infinite and are left out"
    figure.suptitle(text)


# A density axis goes logarithmic when its largest value is more than a decade
# above the median: on a linear axis from 0 most profiles would then lie in
# its lowest tenth, flattened.  Level 1 reaches 232 by 1.05 T (the uniform
# start feeds the short waves that the explicit steps amplify); the others
# stay within a few times 1, the start.
LOG_AXIS_SPAN = 10


def _density_axis(axis, values):
    positive = values[np.isfinite(values) & (values > 0)]
    if positive.size and positive.max() > LOG_AXIS_SPAN * np.median(positive):
        # Logarithmic down to the decade below the smallest density, linear
        # below that, so the walls (density 0) stay on the axis, at its foot.
        floor = 10.0 ** math.floor(math.log10(positive.min()))
        axis.set_yscale("symlog", linthresh=floor, linscale=0.5)
        axis.set_ylim(0, 10.0 ** math.ceil(math.log10(positive.max())))
        axis.yaxis.set_minor_formatter(NullFormatter())
    else:
        axis.set_ylim(bottom=0)
    axis.grid(True, which="major", alpha=0.3)


def sweep_figure(sweep, figure=None):
    """The sweep, in a new figure or in figure (a part of one)."""
    density, left_out = _finite(sweep.density)
    figure = figure or Figure(figsize=(10, 4.3), layout="constrained")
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
    _density_axis(profiles, density)
    profiles.legend(title="t/T", loc="upper left", bbox_to_anchor=(1.01, 1),
                    fontsize=8, title_fontsize=9, frameon=False)

    centre.plot(sweep.times, density[:, CENTRE_NODE], marker="o", color="tab:red")
    centre.set_xlabel("t/T")
    centre.set_ylabel("|ψ(0.5)|²")
    centre.set_title("density at x = 0.5")
    _density_axis(centre, density[:, CENTRE_NODE])

    _title(figure, "boxwave_1d: runs from the uniform start ψ = 1 to t = 0.05 T, 0.15 T, …, "
                   "1.05 T (T: the period of the level)", left_out, sweep.reading)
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
    bar = figure.colorbar(image, ax=axis, label=label, shrink=0.9)
    # Whole numbers on the scale: an offset ("1e-6 - 6.28e-1") reads as a puzzle.
    bar.formatter = ScalarFormatter(useOffset=False)
    bar.update_ticks()


def _shape(level):
    return "sin(πx)·sin(πy)" if level == 1 else f"sin({level}πx)·sin({level}πy)"


def _grid_title(level):
    text = f"boxwave_2d: {level.summary()}"
    if level.found and level.n is not None:
        others = ", ".join(str(m) for m in same_nodes(level.n))
        text += f"\n(or {others}, …: the 11 × 11 nodes cannot tell these levels apart)"
    return text


def no_reference_text(level, reading):
    """Why no reference is drawn, in the place of the second map."""
    if level.why_none == "not every node is in the file":
        first = divmod(reading.records, NODES_2D)
        last = (NODES_2D - 1, NODES_2D - 1)
        return (f"No reference drawn:\nnot every node is in the file:\n"
                f"the {reading.full - reading.records} nodes from {first} to {last}\n"
                f"are missing ({reading.records} of {reading.full} records:\n"
                f"the run was cut short), so no level is sought.")
    if level.why_none == "no single mode makes up Re ψ":
        return ("No reference drawn:\nno single mode sin(nπx)·sin(nπy),\n"
                "n = 1, …, 9, makes up Re ψ.")
    return ("No reference drawn:\nno mode sin(nπx)·sin(nπy), n = 1, …, 9,\n"
            "fits the records.\n\n"
            "Levels 0, 10, 20, … leave only NaN\n"
            "or rounding noise on these nodes.")


def _no_reference(axis, text):
    axis.set_axis_off()
    axis.text(0.5, 0.5, text, ha="center", va="center", transform=axis.transAxes)


def grid_figure(grid, level, figure=None):
    """Re ψ, and its relative difference from the mode of the level (a
    level.Level), in a new figure or in figure (a part of one)."""
    re_psi, left_out = _finite(grid.re_psi)
    if figure is None:
        figure = Figure(figsize=(10.5, 4.8), layout="constrained")
        figure.get_layout_engine().set(h_pad=0.1)  # the titles of two and three lines apart
    left, right = figure.subplots(1, 2)
    # Re psi on a diverging map centred on 0 (levels above 1 have negative lobes).
    shown = np.ma.masked_invalid(re_psi)
    low, high = _finite_range(shown)
    limit = max(abs(low), abs(high))
    _heat_map(figure, left, shown, "Re ψ", "RdBu_r", (-limit, limit))
    left.set_title("Re ψ after one period")

    if level.n is None:
        _no_reference(right, no_reference_text(level, grid.reading))
    else:
        reference = mode(level.n)
        with np.errstate(divide="ignore", invalid="ignore"):
            relative = (re_psi - reference) / reference
        # On its own range, since it barely varies across the nodes.
        relative = np.ma.masked_where((reference == 0) | ~np.isfinite(relative), relative)
        _heat_map(figure, right, relative, "(Re ψ − ref) / ref", "viridis",
                  _finite_range(relative))
        if not relative.count():
            mean = "no finite values"
        elif level.fits:
            mean = f"mean {relative.mean():.4g}: Re ψ ≈ {1 + relative.mean():.4g} × ref"
        else:
            mean = f"mean {relative.mean():.4g}: Re ψ is not of this shape"
        mean = mean.replace("-", "−")
        right.set_title(f"relative difference from ref = {_shape(level.n)}\n"
                        f"{mean}\n(blank where ref = 0)", fontsize=10)

    _title(figure, _grid_title(level), left_out, grid.reading)
    return figure


# ---- Why these numbers: the result beside its three references (the
# explicit steps in exact arithmetic, the grid exact in time, the particle in
# the box), from the tables of boxwave-references (rows of dicts).

REFERENCE_STYLE = {"file": ("the file", "tab:red", "-"), "euler": ("explicit steps, exact", "tab:blue", "--"),
                   "grid": ("grid, exact in time", "tab:green", "--"),
                   "continuum": ("particle in the box", "tab:purple", "--")}


def _g(value):
    return "—" if value is None else f"{value:.6g}".replace("-", "−")


def explained_figure(result, draw, level, tables):
    """The picture draw(figure) makes, above the references of the level."""
    figure = Figure(figsize=(10.5, 9.4), layout="constrained")
    top, bottom = figure.subfigures(2, 1, height_ratios=(1, 0.95))
    draw(top)
    if "curve" in tables:
        _explain_sweep(bottom, tables)
    else:
        _explain_grid(bottom, tables)
    bottom.suptitle(f"Why these numbers: level {level}", fontsize=11)
    return figure


def _explain_sweep(figure, tables):
    records = tables["records"]
    last = [r for r in records if r["t_over_T"] == records[-1]["t_over_T"]]
    run, norms = figure.subplots(1, 2, width_ratios=(1.6, 1))
    x = [r["x"] for r in last]
    for key, (label, colour, style) in REFERENCE_STYLE.items():
        values = np.array([np.nan if r[key] is None else r[key] for r in last])
        run.plot(x, values, style, color=colour, label=label, marker="." if key == "file" else None)
    run.set_xlim(0, 1)
    run.set_xlabel("x")
    run.set_ylabel("|ψ|²")
    _density_axis(run, np.array([[r[k] if r[k] is not None else np.nan for k in REFERENCE_STYLE] for r in last]))
    run.legend(fontsize=8, frameon=False)
    middle = next((r for r in last if r["x"] == 0.5), None)
    title = f"|ψ|² at t = {last[0]['t_over_T']:.2f} T and its references"
    if middle:
        space = None if middle["continuum"] is None else middle["grid"] - middle["continuum"]
        title += (f"\nat x = 0.5: the file {_g(middle['file'])}; space {_g(space)}, time step "
                  f"{_g(middle['euler'] - middle['grid'])}, rounding {_g(middle['file'] - middle['euler'])}")
    run.set_title(title, fontsize=10)
    curve = tables["curve"]
    norms.plot([r["t_over_T"] for r in curve], [r["euler_norm"] for r in curve], color="tab:blue",
               label="explicit steps, exact")
    norms.plot([r["t_over_T"] for r in tables["norms"]], [r["file_norm"] for r in tables["norms"]], "o",
               color="tab:red", label="the file's runs")
    norms.set_yscale("log")
    norms.set_xlabel("t/T")
    norms.set_ylabel("Δx·Σ|ψ|²")
    norms.set_title("the norm over the sweep", fontsize=10)
    norms.legend(fontsize=8, frameon=False)


def _explain_grid(figure, tables):
    grid = tables["grid"][0]
    ratios = tables["ratios"]
    axis = figure.subplots(1, 1)
    axis.plot(range(len(ratios)), [r["file_ratio"] for r in ratios], "o", color="tab:red", markersize=4,
              label="the file")
    for key, label, colour in (("euler_ratio", "explicit steps, exact", "tab:blue"),
                               ("grid_ratio", "grid, exact in time", "tab:green"),
                               ("continuum_ratio", "particle in the box", "tab:purple")):
        axis.axhline(grid[key], linestyle="--", color=colour, label=f"{label}: {_g(grid[key])}")
    axis.set_xlabel("inner node, row by row")
    axis.set_ylabel("Re ψ/ψ₀")
    axis.legend(fontsize=8, frameon=False, loc="center right")
    rounding = ("—" if grid["file_ratio_low"] is None else
                f"{_g(grid['file_ratio_low'] - grid['euler_ratio'])} to "
                f"{_g(grid['file_ratio_high'] - grid['euler_ratio'])}")
    axis.set_title(f"Re ψ/ψ₀ at the inner nodes; the grid's mode makes {_g(grid['turn_fraction'])} of a turn "
                   f"in one period\nspace {_g(grid['grid_ratio'] - grid['continuum_ratio'])}, time step "
                   f"{_g(grid['euler_ratio'] - grid['grid_ratio'])}, rounding {rounding}", fontsize=10)
