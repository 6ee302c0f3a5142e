/*
 * Draws the outline polygon as a hard-edged mask and, unless the style is binary, a second time as
 * a smooth coloured canvas that is then shaded and given noise pixel by pixel. The mask comes
 * first, because the binary picture is a copy of it and the landmark search reads it. The
 * landmarks are copied from the outline and only get their pixels in the last step of the
 * constructor.
 */
#include "samples/leafdrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

constexpr double pi = 3.14159265358979323846;
// Landmark pixels are looked for this far from their exact points.
constexpr int pixelSearchRadius = 6;
// Vein width in blade lengths.
constexpr double veinWidth = 0.012;

struct Palette {
  QColor background, leaf, vein;
};

Palette palette(LeafStyle::Background background) {
  if (background == LeafStyle::Background::Light)
    return {QColor(236, 234, 226), QColor(62, 108, 44), QColor(92, 138, 70)};
  return {QColor(26, 28, 32), QColor(92, 150, 60), QColor(122, 178, 88)};
}

// Standard normal noise: a table of Box-Muller draws, scaled to mean 0 and deviation 1, read at
// random places, 13 bits of a 64-bit draw each. Cheap enough for 12-megapixel pictures.
class Gaussian {
 public:
  explicit Gaussian(quint32 seed) : generator(seed), table(1 << indexBits) {
    double sum = 0, squares = 0;
    for (std::size_t i = 0; i < table.size(); i += 2) {
      // The draw lies in [0, 1), so 1 minus it is never 0 and the logarithm stays finite. Each
      // pass fills two entries, which the even table size of 8192 allows.
      const double radius = std::sqrt(-2 * std::log(1 - generator.generateDouble()));
      const double angle = 2 * pi * generator.generateDouble();
      table[i] = radius * std::cos(angle);
      table[i + 1] = radius * std::sin(angle);
    }
    for (double value : table) sum += value;
    const double mean = sum / table.size();
    for (double value : table) squares += (value - mean) * (value - mean);
    const double deviation = std::sqrt(squares / table.size());
    for (double& value : table) value = (value - mean) / deviation;
  }

  double next() {
    // One 64-bit draw serves four values (52 bits); the 12 bits left over are too few for an index
    // and are dropped.
    if (bitsLeft < indexBits) {
      bits = generator.generate64();
      bitsLeft = 64;
    }
    const double value = table[bits & ((1u << indexBits) - 1)];
    bits >>= indexBits;
    bitsLeft -= indexBits;
    return value;
  }

 private:
  static constexpr int indexBits = 13;
  QRandomGenerator generator;
  std::vector<double> table;
  quint64 bits = 0;
  int bitsLeft = 0;
};

// The midrib and one vein to every primary tooth tip, in the leaf's frame.
void drawVeins(QPainter& painter, const LeafOutline& outline, LeafStyle::Venation venation) {
  const LeafShape& shape = outline.getShape();
  // The painter works in blade lengths here, while landmark points are image pixels, so the tips
  // are mapped back first.
  const QTransform imageToLeaf = outline.getLeafToImage().inverted();
  const double base = 1.6 * veinWidth, apexWidth = 0.4 * veinWidth, top = 0.97;
  QPolygonF midrib;
  midrib << QPointF(-base / 2, -shape.petioleLength) << QPointF(-base / 2, 0)
         << QPointF(-apexWidth / 2, top) << QPointF(apexWidth / 2, top) << QPointF(base / 2, 0)
         << QPointF(base / 2, -shape.petioleLength);
  painter.setPen(Qt::NoPen);
  painter.drawPolygon(midrib);

  // The pen takes its colour from the brush, so it must be made before the brush is switched off
  // below; with a brush left on, the open vein curves would be filled.
  QPen pen(painter.brush().color(), 0.6 * veinWidth);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  for (const LeafLandmark& landmark : outline.getLandmarks()) {
    if (landmark.kind != LeafLandmark::Kind::Tip || landmark.rank != 1) continue;
    const QPointF tip = imageToLeaf.map(landmark.point);
    const double across = std::abs(tip.x());
    QPainterPath vein;
    if (venation == LeafStyle::Venation::Pinnate) {
      // The vein leaves the midrib below its tip: a tip at (0.2, 0.5) starts it at height 0.41.
      // The limit of 0 keeps the veins of low teeth from starting on the petiole.
      vein.moveTo(0, std::max(0.0, tip.y() - 0.45 * across));
      vein.quadTo(0.5 * tip.x(), tip.y() - 0.1 * across, tip.x(), tip.y());
    } else {
      vein.moveTo(0, 0);
      vein.quadTo(0.6 * tip.x(), 0.3 * tip.y(), tip.x(), tip.y());
    }
    painter.drawPath(vein);
  }
}

bool isOutlinePixel(const QImage& mask, int x, int y) {
  if (mask.constScanLine(y)[x] == 0) return false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int u = x + dx, v = y + dy;
      // A leaf pixel on the picture's border counts as outline, as if background lay beyond it.
      if (u < 0 || v < 0 || u >= mask.width() || v >= mask.height()) return true;
      if (mask.constScanLine(v)[u] == 0) return true;
    }
  return false;
}

}  // namespace

LeafDrawing::LeafDrawing(const LeafShape& shape, const LeafStyle& leafStyle)
    : outline(shape), style(leafStyle), landmarks(outline.getLandmarks()) {
  drawMask();
  if (style.kind == LeafStyle::Kind::Binary) {
    image = mask;
    // The image shares its pixels with the mask until this write detaches it, so the mask stays
    // 255 on the leaf.
    if (style.background == LeafStyle::Background::Light) image.invertPixels();
  } else {
    drawPhotograph();
  }
  findPixels();
}

std::vector<LeafLandmark> LeafDrawing::getLandmarks(LeafLandmark::Kind kind, int rank) const {
  std::vector<LeafLandmark> chosen;
  for (const LeafLandmark& landmark : landmarks)
    if (landmark.kind == kind && (rank == 0 || landmark.rank == rank)) chosen.push_back(landmark);
  return chosen;
}

const LeafLandmark& LeafDrawing::getApex() const {
  // The result is dereferenced unchecked: the outline builder marks the apex exactly once, at the
  // end of the first side.
  return *std::find_if(landmarks.begin(), landmarks.end(),
                       [](const LeafLandmark& l) { return l.kind == LeafLandmark::Kind::Apex; });
}

std::array<QPoint, 2> LeafDrawing::getJunctions() const {
  // Relies on outline order, in which the first side's junction is marked first and the second
  // side's last.
  return {landmarks.front().pixel, landmarks.back().pixel};
}

void LeafDrawing::drawMask() {
  mask = QImage(outline.getShape().imageSize, QImage::Format_Grayscale8);
  mask.fill(0);
  QPainter painter(&mask);
  // The painter centres pixel (x, y) on (x + 0.5, y + 0.5), landmarks on (x, y); the shift
  // reconciles them. Antialiasing stays off, so the mask holds only 0 and 255.
  painter.translate(0.5, 0.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawPolygon(outline.getPolygon());
}

void LeafDrawing::drawPhotograph() {
  const Palette colours = palette(style.background);
  QImage canvas(outline.getShape().imageSize, QImage::Format_RGB32);
  canvas.fill(colours.background);
  {
    // The painter lives in its own block so that it has finished before the canvas is read below.
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0.5, 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.leaf);
    painter.drawPolygon(outline.getPolygon());
    if (style.veins) {
      QPainterPath leaf;
      leaf.addPolygon(outline.getPolygon());
      // The clip is set while the painter still uses image coordinates. The next call replaces the
      // whole transform, so it has to add the half-pixel shift again.
      painter.setClipPath(leaf);
      painter.setTransform(outline.getLeafToImage() * QTransform::fromTranslate(0.5, 0.5));
      painter.setBrush(colours.vein);
      drawVeins(painter, outline, style.venation);
    }
  }

  const bool grey = style.kind == LeafStyle::Kind::Grey;
  const int width = canvas.width(), height = canvas.height(), channels = grey ? 1 : 3;
  image = QImage(canvas.size(), grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  const double angle = style.gradientAngle * pi / 180;
  // Rows grow downwards, hence the minus sign: at 90 degrees a positive gradient brightens towards
  // the top.
  const double dx = std::cos(angle), dy = -std::sin(angle);
  // The picture's full extent along the gradient direction, so that the position below runs from
  // -0.5 to 0.5 between opposite sides. A gradient of 0.4 thus scales the light from 0.8 to 1.2.
  const double extent = std::abs(width * dx) + std::abs(height * dy);
  Gaussian noise(style.noiseSeed);
  for (int y = 0; y < height; ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    uchar* out = image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      const double along = ((x - 0.5 * width) * dx + (y - 0.5 * height) * dy) / extent;
      const double light = 1 + style.gradient * along;
      const int rgb[3] = {qRed(in[x]), qGreen(in[x]), qBlue(in[x])};
      for (int c = 0; c < channels; ++c) {
        const double value = grey ? (rgb[0] + rgb[1] + rgb[2]) / 3.0 : rgb[c];
        // Colour pictures draw separate noise for each channel, grey ones once per pixel. The
        // draws follow pixel order, so changing the loops changes the picture for a given seed.
        const double shaded = value * light + (style.noise > 0 ? style.noise * noise.next() : 0);
        // Clamped before the cast, since a value such as 260 would otherwise wrap round to 4.
        out[channels * x + c] = static_cast<uchar>(std::clamp(std::lround(shaded), 0L, 255L));
      }
    }
  }
}

void LeafDrawing::findPixels() {
  for (LeafLandmark& landmark : landmarks) {
    const int cx = static_cast<int>(std::lround(landmark.point.x()));
    const int cy = static_cast<int>(std::lround(landmark.point.y()));
    // Negative means that no outline pixel has been found yet; real values are squared distances.
    double best = -1;
    for (int y = std::max(0, cy - pixelSearchRadius); y <= std::min(mask.height() - 1, cy + pixelSearchRadius); ++y)
      for (int x = std::max(0, cx - pixelSearchRadius); x <= std::min(mask.width() - 1, cx + pixelSearchRadius); ++x) {
        if (!isOutlinePixel(mask, x, y)) continue;
        const double distance = std::pow(x - landmark.point.x(), 2) + std::pow(y - landmark.point.y(), 2);
        // The strict comparison keeps the first of equally near pixels in row order, so the result
        // is repeatable.
        if (best < 0 || distance < best) {
          best = distance;
          landmark.pixel = QPoint(x, y);
        }
      }
    if (best < 0)
      throw std::invalid_argument("LeafShape: no outline pixel near its " +
                                  LeafLandmark::kindName(landmark.kind).toStdString() + " at (" +
                                  std::to_string(landmark.point.x()) + ", " + std::to_string(landmark.point.y()) + ")");
  }
}
