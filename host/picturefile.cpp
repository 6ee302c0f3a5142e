/*
 * Encodes the picture in memory before making the FileReplacement, so a failed encoding returns
 * its own message and the target's path is never used.
 */
#include "host/picturefile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include "core/filereplacement.h"

QString PictureFile::save(const QImage& image, const QString& file, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format))
    return QString("the picture cannot be encoded as %1").arg(format);
  FileReplacement output(QFile::encodeName(file).toStdString());
  // Both steps must succeed for the empty result.
  if (output.write(bytes.constData(), std::size_t(bytes.size())) && output.commit())
    return QString();
  return QString::fromLocal8Bit(output.getError().c_str());
}
