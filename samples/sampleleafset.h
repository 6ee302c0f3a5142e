// A numbered set of drawn leaves and their ground truth as written into a folder: the
// pictures, the junction file "junctions.tsv" (a header line "image", "x1", "y1", "x2", "y2",
// then one row per picture: its file name and the two blade-petiole junctions) and
// "teeth.tsv" (a header line "image", "landmark", "rank", "x", "y", then one row per landmark
// of every picture in outline order: junction, sinuses and tips of the first side, apex,
// those of the second side, junction). Fields are separated by tabs; x is the column and y
// the row of a pixel, counted from 0 at the top-left corner. Each leaf is drawn from its own
// seed, made from the set's seed and its number, so a set is the same on every run.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include "samples/leafdrawing.h"
#include "samples/leafshape.h"
#include "samples/leafstyle.h"

struct SampleLeafSet {
  static const QString junctionFileName;  // "junctions.tsv"
  static const QString teethFileName;     // "teeth.tsv"

  int count = 6;
  QSize imageSize{1200, 900};
  quint32 seed = 1;
  LeafStyle style;             // its noise seed is replaced by each leaf's own
  QString format = "tif";      // the pictures' suffix: "tif" (through libtiff) or one QImage writes
  QString prefix = "leaf";     // pictures are named prefix, "_", the number from 1 and the suffix
  int teethPerSide = -1;       // primary teeth on each side; below 0 drawn for each leaf
  bool secondaryTeeth = false;
  bool identical = false;      // every leaf is the first: same shape, same picture

  // index counts from 0; the file names from 1, with at least two digits ("leaf_01.tif").
  QString getFileName(int index) const;
  LeafShape getShape(int index) const;
  LeafStyle getStyle(int index) const;
  LeafDrawing draw(int index) const;

  // Creates the folder when needed and writes every picture and both files, replacing files of
  // the same names all together or, when one cannot be written, none of them. Returns the file
  // names of the pictures in order. Throws std::invalid_argument for a prefix or suffix that is
  // not a plain name and std::runtime_error naming a file that cannot be written, with the
  // reason.
  QStringList write(const QString& folder) const;
};
