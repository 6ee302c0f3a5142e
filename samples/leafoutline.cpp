#include "samples/leafoutline.h"

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
// Inward sag of each tooth's apical flank, a fraction of the sinus depth.
constexpr double apicalSag = 0.06;
// Vertex spacing of the outline in pixels, and of the coarse outline used for the placement
// in blade lengths.
constexpr double pixelStep = 0.5;
constexpr double placementStep = 0.004;
// The junction landmarks lie this many pixels up the blade margin from the corner where the
// petiole meets the blade, so that the corner itself belongs to the petiole's stretch.
constexpr double junctionOffset = 3;

void require(bool condition, const char* parameter, const char* rule) {
  if (!condition)
    throw std::invalid_argument(std::string("LeafShape: ") + parameter + " " + rule);
}

void validate(const LeafShape& s) {
  require(s.imageSize.width() >= 32 && s.imageSize.height() >= 32, "imageSize",
          "must be at least 32 x 32 pixels");
  require(s.fill > 0 && s.fill <= 0.96, "fill", "must lie in (0, 0.96]");
  require(std::abs(s.offset.x()) <= 1 && std::abs(s.offset.y()) <= 1, "offset",
          "must lie in [-1, 1] in each direction");
  require(s.bladeWidth > 0 && s.bladeWidth <= 2, "bladeWidth", "must lie in (0, 2]");
  require(s.baseShape >= 0.2 && s.baseShape <= 3, "baseShape", "must lie in [0.2, 3]");
  require(s.apexShape >= 0.5 && s.apexShape <= 3, "apexShape", "must lie in [0.5, 3]");
  require(s.petioleLength > 0 && s.petioleLength <= 2, "petioleLength", "must lie in (0, 2]");
  require(s.petioleWidth > 0 && s.petioleWidth < 0.5 * s.bladeWidth, "petioleWidth",
          "must be positive and below half the blade width");
  require(s.teethPerSide >= 0 && s.teethPerSide <= 40, "teethPerSide", "must lie in [0, 40]");
  require(s.teethFrom > 0 && s.teethFrom < s.teethTo && s.teethTo < 1, "teethFrom, teethTo",
          "must satisfy 0 < teethFrom < teethTo < 1");
  require(s.toothTaper >= 0.5 && s.toothTaper <= 2, "toothTaper", "must lie in [0.5, 2]");
  require(s.toothDepth > 0 && s.toothDepth <= 1, "toothDepth", "must lie in (0, 1]");
  require(s.tipPosition >= 0.05 && s.tipPosition <= 0.95, "tipPosition",
          "must lie in [0.05, 0.95]");
  require(s.flankBulge >= 0 && s.flankBulge <= 0.3, "flankBulge", "must lie in [0, 0.3]");
  require(std::abs(s.sideShift) <= 0.5, "sideShift", "must lie in [-0.5, 0.5]");
  if (s.secondaryTeeth) {
    require(s.secondaryPosition > 0.05 && s.secondaryLength > 0.02 &&
                s.secondaryPosition + s.secondaryLength < 0.95,
            "secondaryPosition, secondaryLength",
            "must place the secondary sinus within the basal flank (position + length < 0.95)");
    require(s.secondaryHeight > 0 && s.secondaryHeight <= 1, "secondaryHeight",
            "must lie in (0, 1]");
  }
}

// The smooth left margin of the blade without teeth, from the junction with the petiole to the
// apex, parameterised by arc length s in blade lengths.
class Envelope {
 public:
  explicit Envelope(const LeafShape& shape) : p(shape.baseShape), q(shape.apexShape) {
    const double widest = p / (p + q);
    norm = 0.5 * shape.bladeWidth / (std::pow(widest, p) * std::pow(1 - widest, q));
    double lo = 0, hi = widest;
    for (int i = 0; i < 100; ++i) {
      const double mid = 0.5 * (lo + hi);
      (width(mid) < 0.5 * shape.petioleWidth ? lo : hi) = mid;
    }
    base = hi;
    ts.resize(samples + 1);
    arc.resize(samples + 1);
    QPointF previous = at(base);
    for (int k = 0; k <= samples; ++k) {
      ts[k] = base + (1 - base) * k / samples;
      const QPointF point = at(ts[k]);
      arc[k] = k == 0 ? 0 : arc[k - 1] + std::hypot(point.x() - previous.x(), point.y() - previous.y());
      previous = point;
    }
  }

  double length() const { return arc.back(); }
  double junctionHeight() const { return base; }
  double width(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    return norm * std::pow(t, p) * std::pow(1 - t, q);
  }
  double tAt(double s) const {
    const auto k = std::upper_bound(arc.begin(), arc.end(), s) - arc.begin();
    if (k <= 0) return ts.front();
    if (k >= static_cast<long>(arc.size())) return ts.back();
    const double f = (s - arc[k - 1]) / (arc[k] - arc[k - 1]);
    return ts[k - 1] + f * (ts[k] - ts[k - 1]);
  }
  QPointF at(double t) const { return {-width(t), t}; }
  // The unit normal pointing into the blade at parameter t.
  QPointF inward(double t) const {
    t = std::min(t, 1 - 1e-9);
    const double slope = norm * (p * std::pow(t, p - 1) * std::pow(1 - t, q) -
                                 q * std::pow(t, p) * std::pow(1 - t, q - 1));
    const double n = std::hypot(slope, 1.0);
    return {1 / n, slope / n};
  }

 private:
  static constexpr int samples = 8192;
  double p, q, norm = 1, base = 0;
  std::vector<double> ts, arc;
};

// One side's teeth: sinus positions and depths along the envelope, and the depth of the margin
// below the envelope at every arc length.
class ToothedSide {
 public:
  struct Breakpoint {
    double s;
    bool landmark;
    LeafLandmark::Kind kind;
    int rank;
  };

  ToothedSide(const LeafShape& shape, const Envelope& envelope, double shift)
      : shape(shape), length(envelope.length()) {
    const int n = shape.teethPerSide;
    if (n == 0) return;
    // A shift moves the first sinus up or the last one down, never a sinus nearer the apex.
    const double mean = (shape.teethTo - shape.teethFrom) * length / n;
    const double from = shape.teethFrom * length + std::max(shift, 0.0) * mean;
    const double span = shape.teethTo * length + std::min(shift, 0.0) * mean - from;
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += std::pow(shape.toothTaper, i);
    const double first = span / sum;
    sigma.push_back(from);
    for (int i = 0; i < n; ++i) sigma.push_back(sigma.back() + first * std::pow(shape.toothTaper, i));
    for (int i = 0; i <= n; ++i) {
      const double tooth = first * std::pow(shape.toothTaper, i);
      depth.push_back(std::min(shape.toothDepth * tooth, 0.7 * envelope.width(envelope.tAt(sigma[i]))));
    }
    basalCorner = sigma[0] - std::min((1 - shape.tipPosition) * first, 0.5 * sigma[0]);
    terminalFlank = std::min(shape.tipPosition * first * std::pow(shape.toothTaper, n), 0.6 * (length - sigma[n]));
  }

  // The junction lies at arc length junction, above the corner at 0.
  std::vector<Breakpoint> breakpoints(double junction) const {
    using Kind = LeafLandmark::Kind;
    std::vector<Breakpoint> points{{0, false, Kind::Junction, 0}, {junction, true, Kind::Junction, 0}};
    const int n = static_cast<int>(sigma.size()) - 1;
    if (n > 0) {
      points.push_back({basalCorner, false, Kind::Sinus, 0});
      points.push_back({sigma[0], true, Kind::Sinus, 1});
    }
    for (int i = 0; i < n; ++i) {
      const double flank = shape.tipPosition * (sigma[i + 1] - sigma[i]);
      if (shape.secondaryTeeth) {
        points.push_back({sigma[i] + shape.secondaryPosition * flank, true, Kind::Tip, 2});
        points.push_back({sigma[i] + secondaryEnd() * flank, true, Kind::Sinus, 2});
      }
      points.push_back({sigma[i] + flank, true, Kind::Tip, 1});
      points.push_back({sigma[i + 1], true, Kind::Sinus, 1});
    }
    points.push_back({length, true, Kind::Apex, 0});
    return points;
  }

  double depthAt(double s) const {
    if (sigma.empty() || s <= basalCorner) return 0;
    if (s <= sigma[0]) return apicalFlank(depth[0], (s - basalCorner) / (sigma[0] - basalCorner));
    const int n = static_cast<int>(sigma.size()) - 1;
    if (s > sigma[n]) return s >= sigma[n] + terminalFlank ? 0 : basalFlank(depth[n], (s - sigma[n]) / terminalFlank, false);
    const int i = std::min<int>(std::upper_bound(sigma.begin(), sigma.end(), s) - sigma.begin() - 1, n - 1);
    const double u = (s - sigma[i]) / (sigma[i + 1] - sigma[i]);
    const double f = shape.tipPosition;
    if (u <= f) return basalFlank(depth[i], u / f, shape.secondaryTeeth);
    return apicalFlank(depth[i + 1], (u - f) / (1 - f));
  }

 private:
  double secondaryEnd() const { return shape.secondaryPosition + shape.secondaryLength; }

  // From the tip (v = 0, on the envelope) down to a sinus of depth d (v = 1), sagging inward.
  static double apicalFlank(double d, double v) { return d * v + apicalSag * d * std::sin(pi * v); }

  // From a sinus of depth d (w = 0) up to the tip (w = 1), bowed outward, with the notch of the
  // secondary tooth when asked.
  double basalFlank(double d, double w, bool notched) const {
    const double plain = d * (1 - w) - shape.flankBulge * d * std::sin(pi * w);
    if (!notched) return plain;
    const double a = shape.secondaryPosition, c = secondaryEnd();
    if (w <= a) return plain;
    const double notch = shape.secondaryHeight * d + basalFlank(d, a, false) - basalFlank(d, c, false);
    return plain + (w <= c ? notch * (w - a) / (c - a) : notch * (1 - w) / (1 - c));
  }

  const LeafShape& shape;
  double length;
  double basalCorner = 0;
  // The basal flank of the terminal tooth, whose tip is the apex, rises to the envelope as
  // steeply as the other teeth's and follows it from there.
  double terminalFlank = 0;
  std::vector<double> sigma, depth;
};

// Builds the outline in the leaf's frame with vertices about step apart; landmarks get their
// exact points and vertex indices.
class OutlineBuilder {
 public:
  OutlineBuilder(const LeafShape& shape, const Envelope& envelope)
      : shape(shape), envelope(envelope), sides{ToothedSide(shape, envelope, 0),
                                                ToothedSide(shape, envelope, shape.sideShift)} {}

  // The junctions lie junction blade lengths up the margin from the corners.
  void build(double step, double junction, QPolygonF& polygon, std::vector<LeafLandmark>& landmarks) const {
    polygon.clear();
    landmarks.clear();
    const double top = 0.5 * shape.petioleWidth, bottom = 0.75 * top;
    const double end = -shape.petioleLength;
    const QPointF corner = envelope.at(envelope.junctionHeight());
    // Petiole, left half: from the bottom of its rounded end up to the first corner.
    arc(polygon, end, bottom, 1.5 * pi, pi, step);
    line(polygon, {-bottom, end}, corner, step);
    side(polygon, landmarks, step, junction, true);
    side(polygon, landmarks, step, junction, false);
    line(polygon, {-corner.x(), corner.y()}, {bottom, end}, step, false);
    polygon.push_back({bottom, end});
    arc(polygon, end, bottom, 0, -0.5 * pi, step, false);
  }

 private:
  static void arc(QPolygonF& polygon, double centre, double radius, double from, double to,
                  double step, bool withFirst = true) {
    const int m = std::max(2, static_cast<int>(std::ceil(std::abs(to - from) * radius / step)));
    for (int j = withFirst ? 0 : 1; j < m; ++j) {
      const double angle = from + (to - from) * j / m;
      polygon.push_back({radius * std::cos(angle), centre + radius * std::sin(angle)});
    }
  }

  // From a (included unless withFirst is false) towards b (excluded).
  static void line(QPolygonF& polygon, QPointF a, QPointF b, double step, bool withFirst = true) {
    const int m = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x() - a.x(), b.y() - a.y()) / step)));
    for (int j = withFirst ? 0 : 1; j < m; ++j) polygon.push_back(a + (b - a) * (double(j) / m));
  }

  QPointF margin(const ToothedSide& teeth, double s, bool left) const {
    const double t = envelope.tAt(s);
    const QPointF point = envelope.at(t) + teeth.depthAt(s) * envelope.inward(t);
    return left ? point : QPointF(-point.x(), point.y());
  }

  // The first side from its junction up to the apex included, or the second side from below
  // the apex down to its junction included.
  void side(QPolygonF& polygon, std::vector<LeafLandmark>& landmarks, double step, double junction,
            bool first) const {
    const ToothedSide& teeth = sides[first ? 0 : 1];
    const auto points = teeth.breakpoints(junction);
    const auto mark = [&](const ToothedSide::Breakpoint& b, QPointF point) {
      if (!b.landmark) return;
      const int sideNumber = b.kind == LeafLandmark::Kind::Apex ? 0 : first ? 1 : 2;
      landmarks.push_back({b.kind, b.rank, sideNumber, static_cast<int>(polygon.size()), point, {-1, -1}});
    };
    const int last = static_cast<int>(points.size()) - 1;
    for (int k = 0; k < last; ++k) {
      const int piece = first ? k : last - 1 - k;
      const double a = points[piece].s, b = points[piece + 1].s;
      const int m = std::max(1, static_cast<int>(std::ceil((b - a) / step)));
      for (int j = 0; j < m; ++j) {
        const double s = first ? a + (b - a) * j / m : b - (b - a) * (j + 1) / m;
        const QPointF point = margin(teeth, s, first);
        if (first && j == 0) mark(points[piece], point);
        if (!first && j == m - 1) mark(points[piece], point);
        polygon.push_back(point);
      }
    }
    if (first) {
      const QPointF apex = margin(teeth, points[last].s, true);
      mark(points[last], apex);
      polygon.push_back(apex);
    }
  }

  const LeafShape& shape;
  const Envelope& envelope;
  ToothedSide sides[2];
};

// Leaf frame to image for a rotation on screen and a scale, before translation.
QTransform rotation(double degrees, double scale) {
  const double a = degrees * pi / 180, c = std::cos(a) * scale, s = std::sin(a) * scale;
  return QTransform(c, -s, -s, -c, 0, 0);
}

}  // namespace

LeafOutline::LeafOutline(const LeafShape& leafShape) : shape(leafShape) {
  validate(shape);
  const Envelope envelope(shape);
  const OutlineBuilder builder(shape, envelope);

  builder.build(placementStep, placementStep, polygon, landmarks);
  const QRectF box = rotation(shape.rotation, 1).map(polygon).boundingRect();
  const double width = shape.imageSize.width(), height = shape.imageSize.height();
  scale = std::min(shape.fill * width / box.width(), shape.fill * height / box.height());
  const double slackX = width - scale * box.width(), slackY = height - scale * box.height();
  const double margin = 0.35 * std::min(slackX, slackY);
  const double left = margin + (slackX - 2 * margin) * (1 + shape.offset.x()) / 2;
  const double top = margin + (slackY - 2 * margin) * (1 + shape.offset.y()) / 2;
  leafToImage = rotation(shape.rotation, scale);
  leafToImage *= QTransform::fromTranslate(left - scale * box.left(), top - scale * box.top());

  builder.build(pixelStep / scale, std::min(junctionOffset / scale, 0.01), polygon, landmarks);
  polygon = leafToImage.map(polygon);
  for (LeafLandmark& landmark : landmarks) landmark.point = polygon[landmark.vertex];
}
