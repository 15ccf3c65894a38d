"""The table of every cascade function and the code that makes them from it.

Each row names a Python function, the plug-in it calls, how its arrays are laid out (its kind)
and its documentation. The functions are made from the table when the package is imported;
every one of them calls its plug-in's gateway in-process (cascade._native), with the plug-in's
arguments in the plug-in's order, so results, messages and bits are the plug-in's own.

Kinds (how numpy arrays meet the plug-in's matrices):

    columns  per-signal along `axis`; the plug-in transforms every column of a matrix, so many
             signals go to it in one call as the columns of an n x count matrix
    signals  per-signal along `axis`; the plug-in reads one signal, so it is called once a signal
    images   per-image over `axes` (rows, columns); one call an image
    tables   per-signal along `axis`, each signal giving an n x (D+1) table (a new last pair of axes)
    rebuilds per-table over the last two axes, each table giving one signal
    values   every value on its own (any shape)
    levels   per-signal along `axis`, each signal giving one number
    plain    the plug-in's matrices as they are: a 1-D array is a row, a 2-D array the matrix
"""
from __future__ import annotations

import textwrap
from typing import NamedTuple

import numpy as np

from . import _native

try:  # numpy 2
    from numpy.lib.array_utils import normalize_axis_index
except ImportError:  # numpy 1
    from numpy.core.multiarray import normalize_axis_index


class Param(NamedTuple):
    name: str
    form: str = "array"  # "array", "text", or "unused" (given to the plug-in as [], not asked for)
    optional: bool = False  # may be None: then it and every later one are left out of the call
    hint: str = "ArrayLike"


class Entry(NamedTuple):
    name: str
    plugin: str
    kind: str
    params: tuple
    summary: str
    doc: str
    outputs: tuple = ("array",)  # plain kind: "row" (1-D), "matrix" (2-D) or "number" per output
    returns: str = "NDArray[np.float64]"


def _p(name, hint="ArrayLike", **kw):
    return Param(name, hint=hint, **kw)


def _text(name, optional=False):
    return Param(name, "text", optional, "str | None" if optional else "str")


X = _p("x")
LEVEL = _p("level", "float")
H = _p("h")

FUNCTIONS = (
    # ---- periodic wavelet transforms ------------------------------------------------------
    Entry("circ_decompose", "CircDecompose", "columns", (X, LEVEL, H),
          "Periodic orthogonal wavelet transform of every signal, down to a coarsest level.",
          """
          x      signals of dyadic length n = 2^J along `axis`
          level  the coarsest level L, rounded half up (floor(L + 0.5)); below 0 it acts as 0,
                 at or above J the signals come back unchanged
          h      the low-pass filter, its values in storage order; the high-pass filter is
                 g[k] = (-1)^k h[k]. Neither is checked or normalised.

          Returns an array of x's shape. Along `axis` every signal becomes its 2^L coarse
          coefficients followed by the details of levels L, L+1, ..., J-1, those of level j
          at positions 2^j .. 2^(j+1)-1 (see level_range).

          >>> h = cascade.wavelet_filter('haar')
          >>> cascade.circ_decompose([1.0, 2.0, 3.0, 4.0], 0, h)
          array([5.        , 2.        , 0.70710678, 0.70710678])
          >>> cascade.circ_decompose(np.ones((3, 8)), 1, h).shape   # three signals, one a row
          (3, 8)
          """),
    Entry("circ_recompose", "CircRecompose", "columns", (_p("y"), LEVEL, H),
          "Inverse periodic orthogonal wavelet transform of every set of coefficients.",
          """
          y      coefficients of dyadic length n along `axis`, laid out as circ_decompose
                 writes them
          level  the coarsest level, rounded half up; below 0 acts as 0, at or above J copies y
          h      the low-pass filter of the analysis

          Returns the signals, of y's shape; with an orthonormal filter the original signals
          up to rounding.

          >>> h = cascade.wavelet_filter('daubechies', 4)
          >>> x = np.arange(8.0)
          >>> bool(np.allclose(cascade.circ_recompose(cascade.circ_decompose(x, 1, h), 1, h), x))
          True
          """),
    Entry("lowpass_decimate", "LowpassDecimate", "signals", (X, H),
          "One periodic low-pass analysis step: filter and keep every second value.",
          """
          x  signals of dyadic length n along `axis`
          h  the low-pass filter; it may be longer than the signal (it wraps around)

          Returns n/2 values a signal along `axis`: y[i] = sum over k of h[k] x[(2i + k) mod n],
          the terms added in increasing k.

          >>> cascade.lowpass_decimate([1.0, 2.0, 3.0, 4.0], [1.0, 1.0])
          array([3., 7.])
          """),
    Entry("highpass_decimate", "HighpassDecimate", "signals", (X, H),
          "One periodic high-pass analysis step: filter and keep every second value.",
          """
          x  signals of dyadic length n along `axis`
          h  the low-pass filter; the step uses its partner g[k] = (-1)^k h[k]

          Returns n/2 values a signal along `axis`:
          y[i] = sum over k of g[k] x[(2i + 1 - k) mod n].

          >>> cascade.highpass_decimate([1.0, 2.0, 3.0, 4.0], [1.0, 1.0])
          array([1., 1.])
          """),
    Entry("lowpass_expand", "LowpassExpand", "signals", (_p("c"), H),
          "One periodic low-pass synthesis step: upsample and filter, 2n values.",
          """
          c  coefficients of dyadic length n along `axis`
          h  the low-pass filter

          Returns 2n values a signal along `axis`, the transpose of lowpass_decimate:
          y[2i] = sum over k of h[2k] c[(i - k) mod n], y[2i+1] = sum over k of h[2k+1] c[(i - k) mod n].
          Adding lowpass_expand and highpass_expand undoes one analysis step.

          >>> h = [0.5, 0.5]
          >>> cascade.lowpass_expand([3.0, 7.0], h) + cascade.highpass_expand([1.0, 1.0], h)
          array([1., 2., 3., 4.])
          """),
    Entry("highpass_expand", "HighpassExpand", "signals", (_p("d"), H),
          "One periodic high-pass synthesis step: upsample and filter, 2n values.",
          """
          d  detail coefficients of dyadic length n along `axis`
          h  the low-pass filter; the step uses its partner g[k] = (-1)^k h[k]

          Returns 2n values a signal along `axis`, the transpose of highpass_decimate:
          y[2t+1] = sum over k of g[2k] d[(t + k) mod n], y[2t] = sum over k of g[2k+1] d[(t + k) mod n].

          >>> cascade.highpass_expand([1.0, 1.0], [0.5, 0.5])
          array([-0.5,  0.5, -0.5,  0.5])
          """),
    Entry("circ_decompose2d", "CircDecompose2D", "images", (X, LEVEL, H),
          "Two-dimensional periodic orthogonal wavelet transform of every square image.",
          """
          x      square images of dyadic side n = 2^J over `axes` (rows, columns)
          level  the coarsest level, rounded half up; below 0 acts as 0, at or above J copies x
          h      the low-pass filter

          Each level filters the current top-left block down every column, then along every
          row. Returns x's shape; for each level j (s = 2^j) the top-left 2s x 2s block holds
          the coarse corner, the row-direction details (rows < s, columns >= s), the
          column-direction details (rows >= s, columns < s) and the diagonal ones (see
          level_range2d).

          >>> cascade.circ_decompose2d([[1.0, 2.0], [3.0, 4.0]], 0, [1.0, 1.0])
          array([[10.,  2.],
                 [ 4.,  0.]])
          """),
    Entry("circ_recompose2d", "CircRecompose2D", "images", (_p("y"), LEVEL, H),
          "Inverse two-dimensional periodic orthogonal wavelet transform of every image.",
          """
          y      coefficients of square images of dyadic side over `axes`, as circ_decompose2d
                 lays them out
          level  the coarsest level, rounded half up
          h      the low-pass filter of the analysis

          Undoes each level's row pass and then its column pass; returns y's shape.

          >>> h = cascade.wavelet_filter('haar')
          >>> cascade.circ_recompose2d(cascade.circ_decompose2d([[1.0, 2.0], [3.0, 4.0]], 0, h), 0, h)
          array([[1., 2.],
                 [3., 4.]])
          """),
    # ---- stationary transform and wavelet packets ----------------------------------------
    Entry("stationary_decompose", "StationaryDecompose", "tables", (X, LEVEL, H),
          "Translation-invariant (stationary) wavelet transform: every circular shift at once.",
          """
          x      signals of dyadic length n = 2^J along `axis`
          level  the coarsest level L, rounded half up, 0 <= L <= J
          h      the low-pass filter

          Returns for every signal its n x (D+1) shift table, D = J - L, on two new last axes
          (a 1-D x gives one n x (D+1) table): column 0 holds the 2^D smooth blocks of level L,
          column d the 2^d detail blocks of level J-d. Block 0 of every column is the
          periodic transform (circ_decompose) at the same level.

          >>> h = cascade.wavelet_filter('haar')
          >>> cascade.stationary_decompose(np.arange(8.0), 1, h).shape
          (8, 3)
          """),
    Entry("stationary_recompose", "StationaryRecompose", "rebuilds", (_p("table"), H),
          "Inverse of the stationary wavelet transform: the signal from its shift table.",
          """
          table  shift tables of n rows (a power of two) and D+1 columns on the last two axes,
                 0 <= D <= log2(n)
          h      the low-pass filter of the analysis

          At every level the rebuilds from both halves are averaged. Returns one signal of n
          values a table.

          >>> h = cascade.wavelet_filter('haar')
          >>> cascade.stationary_recompose(cascade.stationary_decompose([1.0, 2.0, 3.0, 4.0], 0, h), h)
          array([1., 2., 3., 4.])
          """),
    Entry("symmetric_decompose", "SymmetricDecompose", "columns", (X, LEVEL, _p("ht"), H),
          "Periodic biorthogonal wavelet transform with odd-length symmetric filters.",
          """
          x      signals of dyadic length n along `axis`
          level  the coarsest level, rounded half up; below 0 acts as 0, at or above J copies x
          ht     the analysis low-pass filter, centred on the even samples
          h      the synthesis low-pass filter; the analysis high-pass filter is its partner
                 with signs alternating away from the centre tap. See biorthogonal_filters.

          Returns x's shape, laid out as circ_decompose's coefficients.

          >>> ht, h = cascade.biorthogonal_filters('5/3')
          >>> wc = cascade.symmetric_decompose(np.arange(8.0), 2, ht, h)
          >>> bool(np.allclose(wc / np.sqrt(2), [1, 2, 4, 7, 0, 0, 0, 2]))
          True
          """),
    Entry("symmetric_recompose", "SymmetricRecompose", "columns", (_p("wc"), LEVEL, _p("ht"), H),
          "Inverse periodic biorthogonal wavelet transform with symmetric filters.",
          """
          wc     coefficients of dyadic length n along `axis`
          level  the coarsest level, rounded half up
          ht, h  the same pair, in the same order, as given to symmetric_decompose

          Returns the signals, of wc's shape.

          >>> ht, h = cascade.biorthogonal_filters('9/7')
          >>> x = np.arange(8.0)
          >>> bool(np.allclose(cascade.symmetric_recompose(cascade.symmetric_decompose(x, 1, ht, h), 1, ht, h), x))
          True
          """),
    Entry("subband_tree", "SubbandTree", "tables", (X, _p("depth", "float"), H),
          "Wavelet packet table in sequency order.",
          """
          x      signals of dyadic length n = 2^J along `axis`
          depth  the depth D, rounded half up, 0 <= D <= J
          h      the low-pass filter

          Returns for every signal its n x (D+1) packet table on two new last axes: column d
          holds the 2^d packets of level d, n/2^d values each; a parent in an even slot puts
          its low-pass child first, one in an odd slot its high-pass child.

          >>> cascade.subband_tree([1.0, 2.0, 3.0, 4.0], 2, [1.0, 1.0])
          array([[ 1.,  3., 10.],
                 [ 2.,  7.,  4.],
                 [ 3.,  1.,  0.],
                 [ 4.,  1.,  2.]])
          """),
    Entry("subband_rebuild", "SubbandRebuild", "rebuilds", (_p("table"), H),
          "The signal from a wavelet packet table.",
          """
          table  packet tables of n rows and D+1 columns on the last two axes, as subband_tree
                 makes them
          h      the low-pass filter of the analysis

          Every entry of the table is added in: a table that keeps the coefficients of one
          basis and zeros elsewhere gives back the signal, the complete table D+1 times it.
          Returns one signal of n values a table.

          >>> h = cascade.wavelet_filter('haar')
          >>> T = cascade.subband_tree([1.0, 2.0, 3.0, 4.0], 2, h)
          >>> B = np.zeros_like(T); B[:2, 1] = T[:2, 1]; B[2:, 2] = T[2:, 2]
          >>> cascade.subband_rebuild(B, h)
          array([1., 2., 3., 4.])
          """),
    # ---- trigonometric transforms --------------------------------------------------------
    Entry("cosine_transform2", "CosineTransform2", "signals", (X,),
          "Orthonormal DCT-II of every signal.",
          """
          x  signals of dyadic length n along `axis`

          y[k] = sqrt(2/n) c[k] sum over j of x[j] cos(pi (2j+1) k / (2n)), c[0] = 1/sqrt(2),
          else 1, by a fast Hartley transform whose angle constants differ from pi by about
          1e-9: results agree with the exact transform to about 2e-10 times the norm of x.
          cosine_transform3 is its inverse.

          >>> bool(np.allclose(cascade.cosine_transform2([1.0, 1.0, 1.0, 1.0]), [2, 0, 0, 0]))
          True
          """),
    Entry("cosine_transform3", "CosineTransform3", "signals", (X,),
          "Orthonormal DCT-III of every signal, the inverse of cosine_transform2.",
          """
          x  signals of dyadic length n along `axis`

          x[j] = sqrt(2/n) sum over k of c[k] y[k] cos(pi (2j+1) k / (2n)), c[0] = 1/sqrt(2),
          else 1, by a fast Hartley transform (see cosine_transform2 for its accuracy).

          >>> y = cascade.cosine_transform2([1.0, 2.0, 3.0, 4.0])
          >>> bool(np.allclose(cascade.cosine_transform3(y), [1, 2, 3, 4]))
          True
          """),
    Entry("sine_transform2", "SineTransform2", "signals", (X,),
          "Orthonormal DST-II of every signal.",
          """
          x  signals of dyadic length n along `axis`

          The orthonormal DST-II by a fast Hartley transform (accuracy as cosine_transform2);
          sine_transform3 is its inverse.

          >>> y = cascade.sine_transform2([1.0, 2.0, 3.0, 4.0])
          >>> bool(np.allclose(cascade.sine_transform3(y), [1, 2, 3, 4]))
          True
          """),
    Entry("sine_transform3", "SineTransform3", "signals", (X,),
          "Orthonormal DST-III of every signal, the inverse of sine_transform2.",
          """
          x  signals of dyadic length n along `axis`

          The orthonormal DST-III by a fast Hartley transform (accuracy as cosine_transform2).

          >>> bool(np.allclose(cascade.sine_transform3(cascade.sine_transform2(np.arange(8.0))), np.arange(8.0)))
          True
          """),
    Entry("cosine_transform4", "CosineTransform4", "signals", (X,),
          "Orthonormal DCT-IV of every signal, its own inverse.",
          """
          x  signals of dyadic length n along `axis`

          y[k] = sqrt(2/n) sum over j of x[j] cos(pi (2j+1) (2k+1) / (4n)), by one real FFT of
          8n values; accurate to rounding, and applying it twice gives x back.

          >>> y = cascade.cosine_transform4([1.0, 2.0, 3.0, 4.0])
          >>> bool(np.allclose(cascade.cosine_transform4(y), [1, 2, 3, 4]))
          True
          """),
    # ---- cosine packets ------------------------------------------------------------------
    Entry("local_cosine_tree", "LocalCosineTree", "tables", (X, _p("depth", "float"), Param("unused", "unused")),
          "Cosine packet (local cosine) table.",
          """
          x      signals of dyadic length n = 2^J along `axis`
          depth  the depth D: trunc(v + 0.5) of its first value v, -1 <= D <= 30

          Cuts every signal at each level d = 0 .. D into 2^d blocks, folds each block with its
          neighbours by a smooth bell and keeps the orthonormal DCT-IV of each folded block.
          Returns for every signal its n x (D+1) table on two new last axes, column d holding
          level d with its blocks in time order; column 0 is the DCT-IV of the signal
          (cosine_transform4) to rounding. The plug-in's third input, which it never reads,
          is left out.

          >>> T = cascade.local_cosine_tree(np.arange(8.0), 2)
          >>> T.shape
          (8, 3)
          >>> bool(np.allclose(T[:, 0], cascade.cosine_transform4(np.arange(8.0))))
          True
          """),
    Entry("local_cosine_rebuild", "LocalCosineRebuild", "rebuilds", (_p("table"),),
          "The signal from a cosine packet table.",
          """
          table  cosine packet tables of n rows and D+1 columns on the last two axes, as
                 local_cosine_tree makes them

          Every column is synthesised with the inverse of its level's analysis and the columns
          are added: one kept column, or the blocks of one basis, give the signal back.
          Returns one signal of n values a table.

          >>> x = np.arange(8.0)
          >>> T = cascade.local_cosine_tree(x, 2)
          >>> T[:, 1:] = 0
          >>> bool(np.allclose(cascade.local_cosine_rebuild(T), x))
          True
          """),
    # ---- triadic pyramids and refinement -------------------------------------------------
    Entry("block_mean_decompose", "BlockMeanDecompose", "signals", (X, LEVEL, _p("degree", "float")),
          "Average-interpolating pyramid transform of every signal of triadic length.",
          """
          x       signals of triadic length n = 3^J along `axis`
          level   the coarsest level L, truncated toward zero, 1 <= L <= J
          degree  the degree of the prediction, truncated toward zero: 0 or 2

          Returns 2n values a signal along `axis`: the level-L block means scaled by
          3^((J-L)/2) at positions 0 .. 3^L-1 and, for j = L+1 .. J, level j minus its
          prediction, scaled by 3^((J-j)/2), at positions 3^j .. 2*3^j-1; zeros elsewhere.
          The plug-in's messages name BlockMedianDecompose, as they always have.

          >>> wc = cascade.block_mean_decompose(np.arange(9.0), 1, 2)
          >>> wc.shape
          (18,)
          >>> bool(np.allclose(cascade.block_mean_recompose(wc, 1, 2), np.arange(9.0)))
          True
          """),
    Entry("block_mean_recompose", "BlockMeanRecompose", "signals", (_p("wc"), LEVEL, _p("degree", "float")),
          "Inverse of the average-interpolating pyramid transform.",
          """
          wc      pyramids of 2n values (n = 3^J) along `axis`; an odd last value is ignored
          level   the coarsest level, truncated toward zero, as given to block_mean_decompose
          degree  the degree, truncated toward zero: 0 or 2

          Returns n values a pyramid along `axis`, the signal up to rounding.

          >>> cascade.block_mean_recompose(cascade.block_mean_decompose([3.0, 6.0, 9.0], 1, 0), 1, 0)
          array([3., 6., 9.])
          """),
    Entry("block_median_decompose", "BlockMedianDecompose", "signals", (X, LEVEL, _p("degree", "float")),
          "Median-interpolating pyramid transform of every signal of triadic length.",
          """
          x       signals of triadic length n = 3^J along `axis`
          level   the coarsest level L, truncated toward zero, 1 <= L <= J
          degree  the degree of the prediction (nonlinear_subdivide), truncated: 0 or 2

          The layout of block_mean_decompose, with the medians of the samples over each block
          in place of the means. Returns 2n values a signal along `axis`.

          >>> wc = cascade.block_median_decompose([1.0, 5.0, 2.0, 8.0, 3.0, 4.0, 0.0, 7.0, 6.0], 1, 2)
          >>> bool(np.allclose(cascade.block_median_recompose(wc, 1, 2), [1, 5, 2, 8, 3, 4, 0, 7, 6]))
          True
          """),
    Entry("block_median_recompose", "BlockMedianRecompose", "signals", (_p("wc"), LEVEL, _p("degree", "float")),
          "Inverse of the median-interpolating pyramid transform.",
          """
          wc      pyramids of 2n values (n = 3^J) along `axis`; an odd last value is ignored
          level   the coarsest level, truncated toward zero, as given to block_median_decompose
          degree  the degree, truncated toward zero: 0 or 2

          Returns n values a pyramid along `axis`, the signal up to rounding.

          >>> cascade.block_median_recompose(cascade.block_median_decompose([3.0, 6.0, 9.0], 1, 0), 1, 0)
          array([3., 6., 9.])
          """),
    Entry("nonlinear_subdivide", "NonlinearSubdivide", "signals", (_p("v"), _p("degree", "float")),
          "One triadic refinement step by median interpolation, 3n values.",
          """
          v       sequences of n values along `axis`, read as the medians over n blocks
          degree  truncated toward zero: 0 repeats every value three times, 2 refines each
                  block by the quadratic whose medians over it and its neighbours are the
                  given ones (n >= 3), any other degree gives zeros

          Returns 3n values a sequence along `axis`.

          >>> cascade.nonlinear_subdivide([1.0, 2.0], 0)
          array([1., 1., 1., 2., 2., 2.])
          """),
    Entry("linear_subdivide", "LinearSubdivide", "signals", (_p("v"), _p("degree", "float")),
          "One triadic refinement step through the block centres, 3n values.",
          """
          v       sequences of n values along `axis`, read as values at n block centres
          degree  truncated toward zero: 0 repeats every value three times, 2 uses the
                  quadratic through the centres of each block and its neighbours (n >= 3),
                  any other degree gives zeros

          Returns 3n values a sequence along `axis`.

          >>> f = cascade.linear_subdivide([0.0, 1.0, 0.0], 2)
          >>> bool(np.allclose(9 * f, [-7, 0, 5, 8, 9, 8, 5, 0, -7]))
          True
          """),
    # ---- companions ----------------------------------------------------------------------
    Entry("wavelet_filter", "WaveletFilter", "plain", (_text("family"), _p("n", "float | None", optional=True)),
          "The orthonormal low-pass filter of a wavelet family, N taps.",
          """
          family  'haar', 'daubechies' (extremal phase), 'symmlet' (least asymmetric) or
                  'coiflet', letter case ignored
          n       the number of taps: 2 for 'haar' (may be left out), 2, 4, ..., 40 for
                  'daubechies', 4, 6, ..., 40 for 'symmlet', 6, 12, 18, 24 or 30 for 'coiflet'

          Returns the N taps in the normalisation and storage order the periodic functions
          take: sum sqrt(2), sum of squares 1, orthogonal to their even shifts.

          >>> cascade.wavelet_filter('daubechies', 4)
          array([ 0.48296291,  0.8365163 ,  0.22414387, -0.12940952])
          """, outputs=("row",)),
    Entry("biorthogonal_filters", "BiorthogonalFilters", "plain", (_text("name"),),
          "A biorthogonal pair of odd-length symmetric filters for the symmetric transforms.",
          """
          name  '5/3', '9/3', '13/3', '17/3' (spline pairs) or '9/7', '17/11'
                (Cohen-Daubechies-Feauveau pairs)

          Returns (ht, h): the analysis filter (third argument of symmetric_decompose and
          symmetric_recompose) and the synthesis filter (their fourth), each summing to sqrt(2).

          >>> ht, h = cascade.biorthogonal_filters('5/3')
          >>> h * 4 / np.sqrt(2)
          array([1., 2., 1.])
          """, outputs=("row", "row"), returns="tuple[NDArray[np.float64], NDArray[np.float64]]"),
    Entry("level_range", "LevelRange", "plain", (_p("j", "float"), _text("block", optional=True)),
          "The 1-based positions of level j's details, or of the coarse block.",
          """
          j      the level, rounded half up, 0 <= j <= 29
          block  'details' (the default) or 'coarse'

          Returns the positions 2^j+1 .. 2^(j+1) of the details of level j in the output of
          circ_decompose and symmetric_decompose, or 1 .. 2^j for 'coarse', counted from 1 as
          the plug-in counts them: y[level_range(j).astype(int) - 1] are those values.

          >>> cascade.level_range(2)
          array([5., 6., 7., 8.])
          >>> cascade.level_range(2, 'coarse')
          array([1., 2., 3., 4.])
          """, outputs=("row",)),
    Entry("level_range2d", "LevelRange2D", "plain", (_p("j", "float"), _text("quadrant")),
          "The 1-based rows and columns of one quadrant of level j in circ_decompose2d's output.",
          """
          j         the level, rounded half up, 0 <= j <= 14
          quadrant  'coarse', 'rows' (row-direction details), 'columns' (column-direction
                    details) or 'diagonal'

          Returns (rows, columns), each 2^j positions counted from 1.

          >>> cascade.level_range2d(1, 'rows')
          (array([1., 2.]), array([3., 4.]))
          """, outputs=("row", "row"), returns="tuple[NDArray[np.float64], NDArray[np.float64]]"),
    Entry("noise_level", "NoiseLevel", "levels", (_p("y"),),
          "Noise level median(|d|)/0.6745 of the finest details of every transform.",
          """
          y  periodic wavelet coefficients of dyadic length n >= 2 along `axis`

          d are the finest details, the second half of each signal's coefficients; the median
          of an even count is the two middle values halved and added, and a NaN among them
          gives NaN. Returns one number a signal (a float for a 1-D y).

          >>> round(float(cascade.noise_level([9.0, 9.0, 9.0, 9.0, 1.0, -2.0, 3.0, -4.0])), 4)
          3.7064
          """, returns="Any"),
    Entry("threshold_coefficients", "ThresholdCoefficients", "values", (_p("c"), _p("t", "float"), _text("kind")),
          "Soft or hard thresholding of every value.",
          """
          c     values of any shape
          t     the threshold, t >= 0 (inf allowed)
          kind  'soft' (shrink toward 0 by t) or 'hard' (keep), letter case ignored

          Every value with |c| <= t becomes 0. Returns c's shape; NaN stays NaN.

          >>> cascade.threshold_coefficients([3.0, -0.5, -2.0, 1.0], 1, 'soft')
          array([ 2.,  0., -1.,  0.])
          """),
    Entry("packet_best_basis", "PacketBestBasis", "plain",
          (_p("table"), _text("cost"), _p("parameter", "float | None", optional=True)),
          "The best basis of a wavelet or cosine packet table under an additive cost.",
          """
          table      an n x (D+1) table of subband_tree or local_cosine_tree
          cost       'entropy', 'l1', 'lp' (with parameter p, 0 < p < inf) or 'threshold'
                     (the count of |c| > parameter)
          parameter  for 'lp' and 'threshold' only

          Bottom up, a block is kept when its cost is no more than its children's best. Returns
          (basis, value): basis is K x 2, one block a row, [depth, index] with the index from
          0, top to bottom; value the total cost.

          >>> T = cascade.subband_tree([1.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0], 3, cascade.wavelet_filter('haar'))
          >>> basis, value = cascade.packet_best_basis(T, 'l1')
          >>> basis
          array([[2., 0.],
                 [2., 1.],
                 [1., 1.]])
          """, outputs=("matrix", "number"), returns="tuple[NDArray[np.float64], float]"),
    Entry("packet_basis_table", "PacketBasisTable", "plain", (_p("table"), _p("basis")),
          "The table holding one basis and zeros elsewhere, for the two rebuilds.",
          """
          table  an n x (D+1) packet table
          basis  K x 2 blocks [depth, index] covering the rows once, top to bottom, as
                 packet_best_basis gives them

          >>> h = cascade.wavelet_filter('haar')
          >>> x = [1.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0]
          >>> T = cascade.subband_tree(x, 3, h)
          >>> basis, _ = cascade.packet_best_basis(T, 'l1')
          >>> cascade.subband_rebuild(cascade.packet_basis_table(T, basis), h)
          array([1., 1., 1., 1., 0., 0., 0., 0.])
          """, outputs=("matrix",)),
)

PER_SIGNAL_KINDS = ("columns", "signals", "tables", "levels")

_EMPTY = np.zeros((0, 0))
# The most values one plug-in call takes (its arrays' elements are counted in an int); larger
# stacks of signals, and larger arrays of values, are given to it in pieces.
_MOST = 2**31 - 1
_F64 = np.dtype(np.float64)
_ndarray = np.ndarray
_call = _native.call
_each = _native.each
# Per entry, the (form, optional, name) of every input after the first.
_REST = {e.name: tuple((p.form, p.optional, p.name) for p in e.params[1:]) for e in FUNCTIONS}


# ---- conversions -------------------------------------------------------------------------

def _array(value, name, what):
    """value as a float64 array: complex refused, other dtypes converted."""
    if type(value) is _ndarray and value.dtype is _F64:
        return value
    a = np.asarray(value)
    if a.dtype.kind == "c":
        raise TypeError(f"{name} takes real arrays only: {what} is complex")
    if a.dtype != _F64:
        a = a.astype(np.float64)
    return a


def _matrix(value, name, what):
    """value as one of the plug-in's inputs: a string or a Python number as it is (the module
    makes a char row or a 1 x 1 of it), an array of at most two dimensions (a 1-D array is a
    row)."""
    t = type(value)
    if t is float or t is int or t is str or t is bytes:
        return value
    if t is _ndarray and value.dtype is _F64 and value.ndim <= 2:
        return value
    a = _array(value, name, what)
    if a.ndim > 2:
        raise ValueError(f"{name} takes at most two dimensions for {what}: it has {a.ndim}")
    return a


def _inputs(entry, values):
    """The plug-in's inputs after the first for the values of entry.params[1:]."""
    out = []
    for (form, optional, what), v in zip(_REST[entry.name], values):
        if form == "unused":
            out.append(_EMPTY)
        elif v is None and optional:
            break
        else:
            out.append(_matrix(v, entry.name, what))
    return out


def _batch(x, axis):
    """x with its `axis` last, as count x n rows in C order, and the shape of the batch."""
    xs = np.moveaxis(x, axis, -1)
    return np.ascontiguousarray(xs).reshape(-1, xs.shape[-1]), xs.shape[:-1]


def _refuse_text(entry, x, rest):
    """A string where an array belongs: the plug-in says so ("... requires full double arrays")."""
    if isinstance(x, (str, bytes)):
        _call(entry.plugin, 1, [x] + rest)


# ---- the kinds ---------------------------------------------------------------------------

def _per_signal(entry, x, params, axis):
    rest = _inputs(entry, params)
    _refuse_text(entry, x, rest)
    x = _array(x, entry.name, entry.params[0].name)
    kind = entry.kind
    if x.ndim == 1 and (axis == -1 or axis == 0) and type(axis) is int:
        # One signal: the plug-in's row, the fast path for small calls.
        if kind == "tables":
            return _call(entry.plugin, 1, [x] + rest)[0]
        out = _call(entry.plugin, 1, [x] + rest, True)[0]
        return out[0] if kind == "levels" else out
    axis = normalize_axis_index(axis, x.ndim)
    items, batch = _batch(x, axis)
    count, n = items.shape
    if kind in ("columns", "levels") and n > 1 and 0 < count <= _MOST // n:
        # The plug-in transforms every column: all signals in one call, n x count.
        out = _call(entry.plugin, 1, [items.T] + rest)[0].T
    else:
        rows, cols, out = _each(entry.plugin, items, 1, n, rest)
    if kind == "levels":
        return out.reshape(batch)
    if kind == "tables":
        return np.swapaxes(out.reshape(batch + (cols, rows)), -1, -2)
    return np.moveaxis(out.reshape(batch + (out.shape[-1],)), -1, axis)


def _images(entry, x, params, axes):
    rest = _inputs(entry, params)
    _refuse_text(entry, x, rest)
    x = _array(x, entry.name, entry.params[0].name)
    if x.ndim < 2:
        return _call(entry.plugin, 1, [x] + rest)[0]
    if len(axes) != 2:
        raise ValueError(f"{entry.name} needs two axes (rows, columns), not {len(axes)}")
    r = normalize_axis_index(axes[0], x.ndim)
    c = normalize_axis_index(axes[1], x.ndim)
    if r == c:
        raise ValueError(f"{entry.name} needs two different axes, not {r} twice")
    if x.ndim == 2:
        out = _call(entry.plugin, 1, [x if r == 0 else x.T] + rest)[0]
        return out if r == 0 else out.T
    # Each image's buffer in column-major order: its rows axis last, its columns axis before.
    xs = np.moveaxis(x, (r, c), (-1, -2))
    batch, cols, rows = xs.shape[:-2], xs.shape[-2], xs.shape[-1]
    items = np.ascontiguousarray(xs).reshape(-1, cols * rows)
    out_rows, out_cols, out = _each(entry.plugin, items, rows, cols, rest)
    return np.moveaxis(out.reshape(batch + (out_cols, out_rows)), (-1, -2), (r, c))


def _rebuilds(entry, table, params):
    rest = _inputs(entry, params)
    _refuse_text(entry, table, rest)
    t = _array(table, entry.name, entry.params[0].name)
    if t.ndim <= 2:
        return _call(entry.plugin, 1, [t] + rest, True)[0]
    batch, n, k = t.shape[:-2], t.shape[-2], t.shape[-1]
    items = np.ascontiguousarray(np.swapaxes(t, -1, -2)).reshape(-1, k * n)
    _, _, out = _each(entry.plugin, items, n, k, rest)
    return out.reshape(batch + (out.shape[-1],))


def _values(entry, c, params):
    rest = _inputs(entry, params)
    _refuse_text(entry, c, rest)
    a = _array(c, entry.name, entry.params[0].name)
    flat = a.reshape(-1)
    if flat.size <= _MOST:
        return _call(entry.plugin, 1, [flat] + rest, True)[0].reshape(a.shape)
    out = np.empty(flat.size)
    for start in range(0, flat.size, _MOST):
        out[start:start + _MOST] = _call(entry.plugin, 1, [flat[start:start + _MOST]] + rest, True)[0]
    return out.reshape(a.shape)


def _plain(entry, params):
    inputs = []
    for p, v in zip(entry.params, params):
        if v is None and p.optional:
            break
        inputs.append(_matrix(v, entry.name, p.name))
    outs = _call(entry.plugin, len(entry.outputs), inputs)
    got = []
    for form, out in zip(entry.outputs, outs):
        if form == "row":
            got.append(out.reshape(-1))
        elif form == "number":
            got.append(float(out[0, 0]))
        else:
            got.append(out)
    return got[0] if len(got) == 1 else tuple(got)


# ---- making the functions ----------------------------------------------------------------

def signature(entry):
    """The Python parameters of an entry: (text for def, text for the call of its kind)."""
    asked = [p for p in entry.params if p.form != "unused"]
    names = ", ".join(p.name + ("=None" if p.optional else "") for p in asked)
    values = ["None" if p.form == "unused" else p.name for p in entry.params]

    def group(v):
        return "(" + "".join(a + ", " for a in v) + ")"

    if entry.kind in PER_SIGNAL_KINDS:
        return names + ", *, axis=-1", f"{values[0]}, {group(values[1:])}, axis"
    if entry.kind == "images":
        return names + ", *, axes=(-2, -1)", f"{values[0]}, {group(values[1:])}, axes"
    if entry.kind in ("rebuilds", "values"):
        return names, f"{values[0]}, {group(values[1:])}"
    return names, group(values)


_RUNNERS = {"columns": _per_signal, "signals": _per_signal, "tables": _per_signal, "levels": _per_signal,
            "images": _images, "rebuilds": _rebuilds, "values": _values, "plain": _plain}

_LAYOUT = {
    "columns": "Signals run along `axis` (default -1, the last) of an array of any number of "
               "dimensions; each signal is transformed as the plug-in transforms it as a row vector.",
    "signals": "Signals run along `axis` (default -1, the last) of an array of any number of "
               "dimensions; each signal is transformed as the plug-in transforms it as a row vector.",
    "tables": "Signals run along `axis` (default -1, the last); the table of each signal takes the "
              "place of that axis as two new last axes.",
    "levels": "Signals run along `axis` (default -1, the last); the result has x's shape without it.",
    "images": "Images span `axes` (default (-2, -1): rows, then columns); any axes before them make "
              "a stack, each image transformed as the plug-in transforms that matrix.",
    "rebuilds": "Tables span the last two axes (rows, columns); any axes before them make a stack.",
    "values": "",
    "plain": "A 1-D array is a row (1 x n), a 2-D array the plug-in's matrix as it stands.",
}


def docstring(entry):
    body = textwrap.dedent(entry.doc).strip("\n")
    layout = _LAYOUT[entry.kind]
    calls = (f"Calls the plug-in ``{entry.plugin}``: the same arguments in the same order, its "
             "messages (ValueError, or TypeError for an input of the wrong kind) and its bits.")
    parts = [entry.summary, "", textwrap.fill(calls, 92), "", body]
    if layout:
        parts[4:4] = [textwrap.fill(layout, 92), ""]
    return "\n".join(parts) + "\n"


def make(entry):
    """The function of an entry, with a real signature (for help() and introspection)."""
    params, call = signature(entry)
    source = f"def {entry.name}({params}):\n    return _run(_entry, {call})\n"
    space = {"_run": _RUNNERS[entry.kind], "_entry": entry}
    exec(source, space)  # a plain def: no argument binding at call time
    f = space[entry.name]
    f.__doc__ = docstring(entry)
    f.__module__ = "cascade"
    f.__qualname__ = entry.name
    return f


def stub_text(module="cascade"):
    """The type stub of cascade (cascade/__init__.pyi) or of cascade.dask (cascade/dask.pyi),
    rendered from the table; write_stubs(folder) writes both."""
    lazy = module == "cascade.dask"
    lines = [f'"""Type hints of {module}, rendered from the table in cascade/_functions.py."""',
             "from typing import Any", "", "import numpy as np",
             "from numpy.typing import ArrayLike, NDArray", ""]
    if lazy:
        lines = lines[:1] + ["import dask.array", "from numpy.typing import ArrayLike", ""]
    else:
        lines += ["__version__: str", ""]
    for e in FUNCTIONS:
        if lazy and e.kind not in PER_SIGNAL_KINDS + ("images", "rebuilds", "values"):
            continue
        asked = [p for p in e.params if p.form != "unused"]
        args = [f"{p.name}: {p.hint}" + (" = None" if p.optional else "") for p in asked]
        if lazy:
            args[0] = f"{asked[0].name}: dask.array.Array | ArrayLike"
        if e.kind in PER_SIGNAL_KINDS:
            args.append("*, axis: int = -1")
        elif e.kind == "images":
            args.append("*, axes: tuple[int, int] = (-2, -1)")
        returns = "dask.array.Array" if lazy else e.returns
        lines.append(f"def {e.name}({', '.join(args)}) -> {returns}: ...")
    if not lazy:
        lines += ["def threads() -> int: ...", "def set_threads(n: int) -> None: ..."]
    return "\n".join(lines) + "\n"


def write_stubs(folder):
    """Writes cascade/__init__.pyi and cascade/dask.pyi into folder, from the table."""
    import os

    for name, file in (("cascade", "__init__.pyi"), ("cascade.dask", "dask.pyi")):
        with open(os.path.join(folder, file), "w") as out:
            out.write(stub_text(name))
