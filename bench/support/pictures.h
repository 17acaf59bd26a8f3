#pragma once
// Test pictures for the benchmarks, made in memory so that no bench depends on
// sample files.

#include <QColor>
#include <QImage>
#include <QSize>

namespace kelvaro::bench {

// A diagonal gradient from `first` through yellow to `last`, with 4,000 outlined
// ellipses; `shift` moves the ellipses so that pictures of one size differ.
QImage gradientPicture(QSize size, QColor first, QColor last, int shift = 0);

// A photograph-like picture: smooth colour with fine grain and some sharp edges.
QImage photograph(QSize size);

} // namespace kelvaro::bench
