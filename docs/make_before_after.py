#!/usr/bin/python3
"""Draws the README's picture: the sample drawing before and after its conversion, side by side
at the same scale, with the origin and the reference point ("Justierpunkt") marked.

Usage: docs/make_before_after.py [pelko-dxf-batch] [picture.png]

The "after" drawing is what the batch command makes of a copy of examples/teil.dxf; the sample
itself is not touched. Needs python3-ezdxf and python3-matplotlib (scripts/setup.sh installs both).
"""

import os
import shutil
import subprocess
import sys
import tempfile

import ezdxf
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
from ezdxf.addons.drawing.properties import LayoutProperties  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLE = os.path.join(TOP, "examples", "teil.dxf")


def reference_point(doc):
    """The last POINT of model space, as the program takes it."""
    points = doc.modelspace().query("POINT")
    return points[-1].dxf.location


def draw(ax, path, title):
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    paper = LayoutProperties.from_layout(msp)
    paper.set_colors("#ffffff")  # white paper; the drawing's white lines turn black on it
    # Not finalized: that would fit the view to the drawing alone and hide the axes.
    Frontend(RenderContext(doc), MatplotlibBackend(ax)).draw_layout(
        msp, finalize=False, layout_properties=paper)
    ref = reference_point(doc)
    # The origin: a cross with its arrows along X and Y.
    ax.annotate("", xy=(25, 0), xytext=(0, 0), arrowprops=dict(arrowstyle="->", color="#1f5fbf", lw=1.6))
    ax.annotate("", xy=(0, 25), xytext=(0, 0), arrowprops=dict(arrowstyle="->", color="#1f5fbf", lw=1.6))
    ax.text(26, -2, "X", color="#1f5fbf", va="top", fontsize=9)
    ax.text(-2, 26, "Y", color="#1f5fbf", ha="right", fontsize=9)
    ax.text(-3, -3, "Nullpunkt (0, 0)", color="#1f5fbf", ha="right", va="top", fontsize=9)
    ax.plot([ref.x], [ref.y], "o", ms=11, mfc="none", mec="#d62728", mew=2)
    ax.text(ref.x + 4, ref.y - 7, f"Justierpunkt ({ref.x:g}, {ref.y:g})", color="#d62728",
            va="top", fontsize=9)
    ax.set_title(title, fontsize=11)
    ax.set_xlim(-48, 138)
    ax.set_ylim(-14, 84)
    ax.set_aspect("equal", adjustable="box")
    ax.set_axis_off()


def main():
    batch = sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "build", "app", "pelko-dxf-batch")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(TOP, "docs", "pictures", "vorher-nachher.png")
    work = tempfile.mkdtemp(prefix="pelko-picture-")
    try:
        after = os.path.join(work, "teil.dxf")
        shutil.copyfile(SAMPLE, after)
        subprocess.run([batch, "-q", after], check=True, stdout=subprocess.DEVNULL)
        fig, (left, right) = plt.subplots(1, 2, figsize=(10, 3.4), dpi=100)
        draw(left, SAMPLE, "Vorher: examples/teil.dxf")
        draw(right, after, "Nachher: der Justierpunkt ist der Nullpunkt")
        fig.tight_layout()
        os.makedirs(os.path.dirname(out), exist_ok=True)
        # No time stamp in the file: the same drawing gives the same picture.
        fig.savefig(out, metadata={"Software": None})
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(out)


if __name__ == "__main__":
    main()
