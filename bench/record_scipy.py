#!/usr/bin/python3
"""The work of `corvane-record RECORD` done with numpy and scipy, for the
benchmark (bench/record-bench.sh): the text read, each axis's offset (the
mean of its first 10 s) taken off, the weighting as scipy does it (the
transfer function of each stage mapped by the bilinear transform, run as
second-order sections), and the figures: a_w, peak, crest factor, MTVV
(linear, 1 s), VDV, their ratios, eVDV. Prints them, one axis a line.

    record_scipy.py RECORD   (a header line, then time,x,y,z)
"""
import sys

import numpy as np
from scipy import signal

# The weightings' parameters (src/weighting/filters.cpp): f1 f2 f3 f4 q4 f5 q5 f6 q6 k.
INF = float("inf")
WD = (0.4, 100, 2.0, 2.0, 0.63, INF, 0, INF, 0, 1)
WK = (0.4, 100, 12.5, 12.5, 0.63, 2.37, 0.91, 3.35, 0.91, 1)


def sections(p, fs):
    """The weighting's stages as digital second-order sections."""
    f1, f2, f3, f4, q4, f5, q5, f6, q6, k = p
    w = lambda f: 2 * np.pi * f
    q = 1 / np.sqrt(2)
    stages = [([1, 0, 0], [1, w(f1) / q, w(f1) ** 2]),           # high pass
              ([w(f2) ** 2], [1, w(f2) / q, w(f2) ** 2]),          # low pass
              ([k * w(f4) ** 2 / w(f3), k * w(f4) ** 2], [1, w(f4) / q4, w(f4) ** 2])]
    if f5 != INF:                                                  # upward step
        stages.append(([1, w(f5) / q5, w(f5) ** 2], [1, w(f6) / q6, w(f6) ** 2]))
    sos = []
    for b, a in stages:
        bz, az = signal.bilinear(b, a, fs)
        sos.append(np.concatenate([np.pad(bz, (3 - len(bz), 0)), np.pad(az, (3 - len(az), 0))]))
    return np.array(sos)


def figures(a, fs):
    n = len(a)
    t = n / fs
    a2 = a * a
    aw = np.sqrt(a2.mean())
    peak = np.abs(a).max()
    m = int(round(fs))
    c = np.concatenate([[0], np.cumsum(a2)])
    run = (c[1:] - c[np.maximum(np.arange(1, n + 1) - m, 0)]) / m
    mtvv = np.sqrt(run.max())
    vdv = (np.sum(a2 * a2) / fs) ** 0.25
    return aw, peak, peak / aw, mtvv, mtvv / aw, vdv, vdv / (aw * t ** 0.25), 1.4 * aw * t ** 0.25


def main():
    data = np.loadtxt(sys.argv[1], delimiter=",", skiprows=1)
    t = data[:, 0]
    fs = (len(t) - 1) / (t[-1] - t[0])
    lead = int(round(10 * fs))
    for name, column, p in (("x", 1, WD), ("y", 2, WD), ("z", 3, WK)):
        x = data[:, column] - data[:lead, column].mean()
        a = signal.sosfilt(sections(p, fs), x)
        print(name, " ".join("%.4g" % v for v in figures(a, fs)))


main()
