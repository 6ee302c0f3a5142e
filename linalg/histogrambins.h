// The counting behind the vector and matrix histograms, shared by both: the bin of x is the
// largest b whose lower edge origin + b step (computed in T) is at most x, or 0 (NaN in the
// last bin).
#pragma once

// Adds to counts[0 ... nbins - 1] the bins of the n elements of each of rows[0 ... count - 1];
// nbins is at least 1.
template <class T>
void addHistogramBins(const T* const* rows, int count, int n, T origin, T step, int nbins, unsigned* counts);
