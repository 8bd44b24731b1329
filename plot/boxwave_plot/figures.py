"""The two pictures: the 1D sweep and the 2D grid, as matplotlib figures."""

import math
import textwrap

import matplotlib

matplotlib.use("Agg")

import numpy as np  # noqa: E402  (after the backend is chosen)
from matplotlib import colormaps  # noqa: E402
from matplotlib.figure import Figure  # noqa: E402
from matplotlib.ticker import NullFormatter, ScalarFormatter  # noqa: E402

NODES_2D = 11      # nodes 0..10 along x and along y
CENTRE_NODE = 10   # x = 0.5 in the 1D sweep


def _finite(values):
    """The values as an array with NaN in place of every non-finite one, and the
    count of those among the records (None, a node past a cut, is no record)."""
    array = np.array(values, dtype=float)
    present = np.array([[value is not None for value in row] for row in values], dtype=bool)
    bad = ~np.isfinite(array)
    array[bad] = np.nan
    return array, int((bad & present).sum())


def _title(figure, text, left_out, document):
    if document["cut_short"]:
        text += f"\n{document['summary']}"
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


def sweep_figure(document, figure=None):
    """The sweep of the engine's document, in a new figure or in figure (a part of one)."""
    values = document["values"]
    times = values["t_over_T"]
    density, left_out = _finite(values["density"])
    figure = figure or Figure(figsize=(10, 4.3), layout="constrained")
    profiles, centre = figure.subplots(1, 2, width_ratios=(1.6, 1))
    colours = colormaps["viridis"]
    runs = len(times)
    for run, t in enumerate(times):
        label = "NaN" if math.isnan(t) else f"{t:.2f}"
        profiles.plot(values["x"], density[run], marker=".", markersize=4, linewidth=1.2,
                      color=colours(run / max(runs - 1, 1)), label=label)
    profiles.set_xlabel("x")
    profiles.set_ylabel("|ψ|²")
    profiles.set_xlim(0, 1)
    profiles.set_title("density at the end of each run")
    _density_axis(profiles, density)
    profiles.legend(title="t/T", loc="upper left", bbox_to_anchor=(1.01, 1),
                    fontsize=8, title_fontsize=9, frameon=False)

    centre.plot(times, density[:, CENTRE_NODE], marker="o", color="tab:red")
    centre.set_xlabel("t/T")
    centre.set_ylabel("|ψ(0.5)|²")
    centre.set_title("density at x = 0.5")
    _density_axis(centre, density[:, CENTRE_NODE])

    _title(figure, "boxwave_1d: runs from the uniform start ψ = 1 to t = 0.05 T, 0.15 T, …, "
                   "1.05 T (T: the period of the level)", left_out, document)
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


def no_reference_text(document):
    """Why no reference is drawn, in the place of the second map."""
    records, full = document["records"], document["full"]
    if document["cut_short"]:
        first = divmod(records, NODES_2D)
        last = (NODES_2D - 1, NODES_2D - 1)
        return (f"No reference drawn:\nnot every node is in the file:\n"
                f"the {full - records} nodes from {first} to {last}\n"
                f"are missing ({records} of {full} records:\n"
                f"the run was cut short), and no level is given.")
    return "No reference drawn:\n" + textwrap.fill(document["level"]["why"], 44)


def _no_reference(axis, text):
    axis.set_axis_off()
    axis.text(0.5, 0.5, text, ha="center", va="center", transform=axis.transAxes)


def _grid(values):
    """11 × 11 values from the records in the file's order, NaN past a cut."""
    grid = np.full((NODES_2D, NODES_2D), np.nan)
    for index, value in enumerate(values):
        grid[divmod(index, NODES_2D)] = np.nan if value is None else value
    return grid


def grid_figure(document, figure=None):
    """Re ψ, and its relative difference from the start sin(nπx)·sin(nπy) of
    the level explained (the particle in the box after one period), in a new
    figure or in figure (a part of one)."""
    re_psi, left_out = _finite(document["values"]["re_psi"])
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

    level = document["explained"]
    if level is None:
        _no_reference(right, no_reference_text(document))
    else:
        reference = _grid(document["references"]["records"]["continuum"])
        relative = (re_psi - reference) / reference
        # On its own range, since it barely varies across the nodes; blank
        # where the start is 0 but for rounding.
        relative = np.ma.masked_where((np.abs(reference) < 1e-3) | ~np.isfinite(relative), relative)
        _heat_map(figure, right, relative, "(Re ψ − ref) / ref", "viridis", _finite_range(relative))
        if not relative.count():
            mean = "no finite values"
        else:
            mean = f"mean {relative.mean():.4g}: Re ψ ≈ {1 + relative.mean():.4g} × ref"
        mean = mean.replace("-", "−")
        right.set_title(f"relative difference from ref = {_shape(abs(level))}\n"
                        f"{mean}\n(blank where ref = 0)", fontsize=10)

    _title(figure, f"boxwave_2d: {document['summary_level']}", left_out, document)
    return figure


def figure(document):
    """The picture of the engine's document."""
    return sweep_figure(document) if document["program"] == "boxwave_1d" else grid_figure(document)


# ---- Why these numbers: the result beside its three references (the
# explicit steps in exact arithmetic, the grid exact in time, the particle in
# the box) and its error split, from the engine's document.

REFERENCE_STYLE = {"file": ("the file", "tab:red", "-"), "euler": ("explicit steps, exact", "tab:blue", "--"),
                   "grid": ("grid, exact in time", "tab:green", "--"),
                   "continuum": ("particle in the box", "tab:purple", "--")}


def _g(value):
    return "—" if value is None else f"{value:.6g}".replace("-", "−")


def explained_figure(document):
    """The picture of the document, above the references of the level explained."""
    figure = Figure(figsize=(10.5, 9.4), layout="constrained")
    top, bottom = figure.subfigures(2, 1, height_ratios=(1, 0.95))
    references = document["references"]
    if document["program"] == "boxwave_1d":
        sweep_figure(document, top)
        _explain_sweep(bottom, references)
    else:
        grid_figure(document, top)
        _explain_grid(bottom, references)
    bottom.suptitle(f"Why these numbers: level {document['explained']}", fontsize=11)
    return figure


def _rows(columns):
    """The columns of a table of the document as rows of dicts."""
    names = list(columns)
    return [dict(zip(names, row)) for row in zip(*(columns[name] for name in names))]


def _explain_sweep(figure, references):
    records = _rows(references["records"])
    last = records[(len(records) - 1) // 21 * 21:]  # the last run's records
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
    title = f"|ψ|² at t = {_g(last[0]['t_over_T'])} T and its references"
    if middle:
        title += (f"\nat x = 0.5: the file {_g(middle['file'])}; space {_g(middle['space'])}, time step "
                  f"{_g(middle['time_step'])}, rounding {_g(middle['rounding'])}")
    run.set_title(title, fontsize=10)
    curve = references["curve"]
    norms.plot(curve["t_over_T"], curve["euler_norm"], color="tab:blue", label="explicit steps, exact")
    norms.plot([r["t_over_T"] for r in references["norms"]], [r["file_norm"] for r in references["norms"]], "o",
               color="tab:red", label="the file's runs")
    norms.set_yscale("log")
    norms.set_xlabel("t/T")
    norms.set_ylabel("Δx·Σ|ψ|²")
    norms.set_title("the norm over the sweep", fontsize=10)
    norms.legend(fontsize=8, frameon=False)


def _explain_grid(figure, references):
    grid = references["grid"]
    ratios = _rows(references["ratios"])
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
    rounding = ("—" if grid["rounding_low"] is None else
                f"{_g(grid['rounding_low'])} to {_g(grid['rounding_high'])}")
    axis.set_title(f"Re ψ/ψ₀ at the inner nodes; the grid's mode makes {_g(grid['turn_fraction'])} of a turn "
                   f"in one period\nspace {_g(grid['space'])}, time step {_g(grid['time_step'])}, "
                   f"rounding {rounding}", fontsize=10)
