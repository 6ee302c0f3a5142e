/*
 * Derives each leaf's shape and noise from the set's seed and the leaf's index, draws the leaves
 * one after another and writes their pictures. The rows of the two ground-truth tables gather in
 * memory meanwhile and are written after the last picture. A FileTransaction spans all these
 * writes and is committed at the very end, so any exception on the way skips the commit.
 */
#include "samples/sampleleafset.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

#include "core/filereplacement.h"
#include "core/filetransaction.h"
#include "samples/sampleimagefile.h"

const QString SampleLeafSet::junctionFileName = QStringLiteral("junctions.tsv");
const QString SampleLeafSet::teethFileName = QStringLiteral("teeth.tsv");

namespace {

// Two independent seeds of one leaf, for its shape and for its noise.
QRandomGenerator leafGenerator(quint32 seed, int index) {
  // Seeding with the pair makes a leaf independent of the set's count and of the leaves drawn
  // before it: leaf 3 can be drawn alone and comes out the same.
  const quint32 buffer[2] = {seed, static_cast<quint32>(index)};
  return QRandomGenerator(buffer, 2);
}

void writeText(const QString& path, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  FileReplacement file(QFile::encodeName(path).toStdString());
  // The commit is tried only after a complete write; getError() serves whichever of the two
  // failed.
  if (!file.write(bytes.constData(), std::size_t(bytes.size())) || !file.commit())
    throw std::runtime_error("Cannot write " + path.toStdString() + ": " + file.getError());
}

QString pixelFields(const QPoint& pixel) {
  return QString::number(pixel.x()) + '\t' + QString::number(pixel.y());
}

}  // namespace

QString SampleLeafSet::getFileName(int index) const {
  // The width follows the count so that names sort in numerical order: 6 leaves start at leaf_01,
  // 150 leaves at leaf_001.
  const int digits = std::max(2, static_cast<int>(QString::number(count).size()));
  return QStringLiteral("%1_%2.%3").arg(prefix).arg(index + 1, digits, 10, QChar('0')).arg(format);
}

LeafShape SampleLeafSet::getShape(int index) const {
  // The generator's first number seeds the shape; getStyle relies on this when it skips one.
  LeafShape shape = LeafShape::random(leafGenerator(seed, identical ? 0 : index).generate(), imageSize);
  // Applied after the random draw, so a requested count is not lowered for small images. 0 is a
  // valid request and gives a blade without teeth.
  if (teethPerSide >= 0) shape.teethPerSide = teethPerSide;
  shape.secondaryTeeth = secondaryTeeth;
  return shape;
}

LeafStyle SampleLeafSet::getStyle(int index) const {
  QRandomGenerator generator = leafGenerator(seed, identical ? 0 : index);
  // Passes over the number that getShape uses, so that shape and noise get different seeds.
  generator.discard(1);
  LeafStyle leafStyle = style;
  leafStyle.noiseSeed = generator.generate();
  return leafStyle;
}

LeafDrawing SampleLeafSet::draw(int index) const { return LeafDrawing(getShape(index), getStyle(index)); }

QStringList SampleLeafSet::write(const QString& folder) const {
  // Both names are checked before the folder is created, so a refused one leaves nothing on disk.
  // A separator in the prefix could lead the pictures out of the folder.
  static const QRegularExpression plainName(QStringLiteral("^[^/\\\\]+$"));
  static const QRegularExpression plainSuffix(QStringLiteral("^[A-Za-z0-9]+$"));
  if (!plainName.match(prefix).hasMatch())
    throw std::invalid_argument("The file name prefix must be a plain name without / or \\");
  if (!plainSuffix.match(format).hasMatch())
    throw std::invalid_argument("The picture suffix must be letters and digits only");
  const QDir directory(folder);
  if (!QDir().mkpath(folder))
    throw std::runtime_error("Cannot create the folder " + folder.toStdString());

  // Every file or none: a set cut short leaves the older one as it was.
  FileTransaction files;
  QStringList names;
  QString junctions = QStringLiteral("image\tx1\ty1\tx2\ty2\n");
  QString teeth = QStringLiteral("image\tlandmark\trank\tx\ty\n");
  for (int index = 0; index < count; ++index) {
    // Picture, junctions and landmarks come from this one drawing, which keeps the coordinates in
    // the tables in step with the pixels. It is released after each pass, so a large set does not
    // hold all its images in memory.
    const LeafDrawing drawing = draw(index);
    const QString name = getFileName(index);
    SampleImageFile::write(drawing.getImage(), directory.filePath(name));
    const auto ends = drawing.getJunctions();
    junctions += name + '\t' + pixelFields(ends[0]) + '\t' + pixelFields(ends[1]) + '\n';
    for (const LeafLandmark& landmark : drawing.getLandmarks())
      teeth += name + '\t' + LeafLandmark::kindName(landmark.kind) + '\t' +
               QString::number(landmark.rank) + '\t' + pixelFields(landmark.pixel) + '\n';
    names << name;
  }
  writeText(directory.filePath(junctionFileName), junctions);
  writeText(directory.filePath(teethFileName), teeth);
  // Must stay behind the last write: only here have all the pictures and both tables been written.
  files.commit();
  return names;
}
