#include "host/photocalibration.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

const char pngSignature[] = "\x89PNG\r\n\x1a\n";
const double micrometresPerInch = 25400;
const double micrometresPerCentimetre = 1e4;
const double micrometresPerMetre = 1e6;

PixelCalibration micrometres(double width, double height) {
  LengthUnit micrometre;
  micrometre.setScale(-6);
  PixelCalibration calibration;
  calibration.setLengthUnit(micrometre);
  calibration.setPixelWidth(float(width));
  calibration.setPixelHeight(float(height));
  calibration.compute();
  return calibration;
}

// Dots per unit along x and y; none unless both are positive.
PixelCalibration fromDensities(double micrometresPerUnit, double x, double y) {
  if (!(x > 0) || !(y > 0)) return PixelCalibration();
  return micrometres(micrometresPerUnit / x, micrometresPerUnit / y);
}

// The CRC-32 of PNG chunks: reflected polynomial 0xEDB88320.
quint32 crc32(const unsigned char* bytes, int count) {
  quint32 crc = 0xFFFFFFFFu;
  for (int i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

bool readBytes(QFile& file, unsigned char* bytes, qint64 count) {
  return file.read(reinterpret_cast<char*>(bytes), count) == count;
}

bool skip(QFile& file, qint64 count) { return file.seek(file.pos() + count); }

// The marker segments after SOI up to the start of the scan; the APP0 segment "JFIF" holds
// the unit (0 none, 1 inch, 2 centimetre) and the two densities.
PixelCalibration jpegCalibration(QFile& file) {
  if (!file.seek(2)) return PixelCalibration();
  unsigned char byte = 0;
  while (readBytes(file, &byte, 1) && byte == 0xFF) {
    unsigned char marker = 0xFF;
    while (marker == 0xFF)
      if (!readBytes(file, &marker, 1)) return PixelCalibration();
    if (marker == 0xDA || marker == 0xD9) break;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    unsigned char size[2];
    if (!readBytes(file, size, 2)) break;
    const qint64 length = qint64(qFromBigEndian<quint16>(size)) - 2;
    unsigned char jfif[14];
    if (marker == 0xE0 && length >= 14) {
      if (!readBytes(file, jfif, 14)) break;
      if (std::memcmp(jfif, "JFIF", 5) == 0) {
        const double x = qFromBigEndian<quint16>(jfif + 8), y = qFromBigEndian<quint16>(jfif + 10);
        if (jfif[7] == 1) return fromDensities(micrometresPerInch, x, y);
        if (jfif[7] == 2) return fromDensities(micrometresPerCentimetre, x, y);
        break;
      }
      if (!skip(file, length - 14)) break;
    } else if (length < 0 || !skip(file, length)) {
      break;
    }
  }
  return PixelCalibration();
}

// The chunks after the signature up to the first image data; pHYs holds the dots per unit
// along x and y and the unit (0 none, 1 metre). As PNG decoders do, a pHYs chunk whose CRC
// (of its type and data) is wrong counts for none.
PixelCalibration pngCalibration(QFile& file) {
  if (!file.seek(8)) return PixelCalibration();
  unsigned char chunk[4 + 4 + 9 + 4];  // length, type, pHYs data, CRC
  while (readBytes(file, chunk, 8)) {
    const quint32 length = qFromBigEndian<quint32>(chunk);
    if (length > 0x7FFFFFFFu || std::memcmp(chunk + 4, "IDAT", 4) == 0 ||
        std::memcmp(chunk + 4, "IEND", 4) == 0)
      break;
    if (std::memcmp(chunk + 4, "pHYs", 4) == 0) {
      const unsigned char* phys = chunk + 8;
      if (length != 9 || !readBytes(file, chunk + 8, 9 + 4) ||
          crc32(chunk + 4, 4 + 9) != qFromBigEndian<quint32>(phys + 9) || phys[8] != 1)
        break;
      return fromDensities(micrometresPerMetre, qFromBigEndian<quint32>(phys),
                           qFromBigEndian<quint32>(phys + 4));
    }
    if (!skip(file, qint64(length) + 4)) break;
  }
  return PixelCalibration();
}

}  // namespace

PixelCalibration PhotoCalibration::read(const QString& photograph) {
  QFile file(photograph);
  unsigned char start[8];
  if (!file.open(QIODevice::ReadOnly) || !readBytes(file, start, 8)) return PixelCalibration();
  if (start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF) return jpegCalibration(file);
  if (std::memcmp(start, pngSignature, 8) == 0) return pngCalibration(file);
  return PixelCalibration();
}

PixelCalibration PhotoCalibration::fromTiff(const PixelCalibration& read) {
  const int scale = read.getLengthUnit().getScale();
  if (scale == 0 || (read.isPixelWidthUnset() && read.isPixelHeightUnset()))
    return PixelCalibration();
  const double factor = std::pow(10.0, scale + 6);
  return micrometres(read.getPixelWidth() * factor, read.getPixelHeight() * factor);
}
