#include "host/photostackbuilder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <map>

#include "core/exception.h"
#include "core/fileformaterror.h"
#include "core/filereaderror.h"
#include "core/filewriteerror.h"
#include "core/throwerror.h"
#include "host/photocalibration.h"
#include "host/standarderror.h"
#include "imaging/image.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcefile.h"
#include "imaging/imagewriter.h"
#include "stack/framework/zrnstack.h"
#include "stack/stackslice.h"

namespace {

bool isTiff(const QFileInfo& file) {
  const QString suffix = file.suffix().toLower();
  return suffix == "tif" || suffix == "tiff";
}

// The picture as an 8-bit grey or a 24-bit colour image with the calibration.
Image toImage(const QImage& picture, const PixelCalibration& calibration) {
  const bool grey = picture.allGray();
  const QImage converted = picture.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  Image image(converted.width(), converted.height(), grey ? 8 : 24);
  for (int y = 0; y < converted.height(); ++y)
    std::copy_n(converted.constScanLine(y), image.bytesPerLine(), image.getPixels()[y]);
  ImageHeader header = image.getHeader();
  header.setPixelCalibration(calibration);
  image.setHeader(header);
  return image;
}

// The messages of the one decode that runs, kept from the user.
QStringList* decoderMessages = nullptr;

void keepDecoderMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
  decoderMessages->append(message.trimmed());
}

// The photograph decoded whole; a null picture and the problem when it cannot be decoded or is
// truncated (the JPEG decoder then complains of a premature end and fills the rest in).
QImage decode(const QString& photograph, QString& problem) {
  QStringList messages;
  decoderMessages = &messages;
  const QtMessageHandler previous = qInstallMessageHandler(keepDecoderMessage);
  QImageReader reader(photograph);
  QImage picture;
  messages << capturedStandardError([&] { picture = reader.read(); });
  qInstallMessageHandler(previous);
  decoderMessages = nullptr;
  const QString complaints = messages.isEmpty() ? QString() : " (" + messages.join("; ") + ")";
  if (picture.isNull()) {
    problem = reader.errorString() + complaints;
  } else if (complaints.contains("premature end", Qt::CaseInsensitive)) {
    problem = "truncated" + complaints;
    picture = QImage();
  }
  return picture;
}

}  // namespace

PhotoStackBuilder::PhotoStackBuilder(const QString& folder, const QString& cacheFolder)
    : folder(folder),
      cacheFolder(cacheFolder.isEmpty() ? QDir(folder).filePath(".vellora-cache") : cacheFolder) {}

QFileInfoList PhotoStackBuilder::candidates() const {
  const QStringList patterns = {"*.tif", "*.tiff", "*.jpg", "*.jpeg", "*.png"};
  return QDir(folder).entryInfoList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString PhotoStackBuilder::copyName(const QFileInfo& photograph) {
  return isTiff(photograph) ? QString()
                            : photograph.completeBaseName() + "_" + photograph.suffix().toLower() +
                                  ".tif";
}

QStringList PhotoStackBuilder::photographs(std::vector<LeftOutPhotograph>* leftOut) const {
  if (!chosen.isEmpty()) return chosen;
  QStringList paths;
  std::map<QString, QString> taken;  // slice name, file name
  for (const QFileInfo& file : candidates()) {
    const QString slice = file.completeBaseName();
    const auto earlier = taken.find(slice);
    const QString reason =
        earlier != taken.end()
            ? file.fileName() + ": slice name " + slice + " already taken by " + earlier->second
            : problemOf(file);
    if (reason.isEmpty()) {
      taken.emplace(slice, file.fileName());
      paths << file.absoluteFilePath();
    } else if (leftOut) {
      leftOut->push_back({file.absoluteFilePath(), reason});
    }
  }
  return paths;
}

QString PhotoStackBuilder::problemOf(const QFileInfo& file) const {
  const QString path = file.absoluteFilePath();
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return file.fileName() + ": cannot be opened (" + in.errorString() + ")";
  if (in.size() == 0) return file.fileName() + ": empty file";
  in.close();
  try {
    if (isTiff(file)) {
      Image image;
      ImageReader().read(image, path.toStdString());
    } else {
      tiffFor(path);
    }
  } catch (const FileWriteError&) {
    throw;  // the cache cannot be written: no fault of the photograph's
  } catch (const Exception& error) {
    return file.fileName() + ": " + QString::fromStdString(error.getWhat());
  }
  return QString();
}

std::string PhotoStackBuilder::tiffFor(const QString& photograph) const {
  const QFileInfo source(photograph);
  if (isTiff(source)) return source.absoluteFilePath().toStdString();
  const QString copy = QDir(cacheFolder).absoluteFilePath(copyName(source));
  const QFileInfo cached(copy);
  if (cached.exists() && cached.lastModified() >= source.lastModified()) return copy.toStdString();
  const char* where = "std::string PhotoStackBuilder::tiffFor(const QString&) const";
  QString problem;
  const QImage picture = decode(photograph, problem);
  if (picture.isNull())
    throwFileError<FileReadError>(where, "Cannot read the photograph: " + problem.toStdString(),
                                  photograph.toStdString());
  if (!QDir().mkpath(cacheFolder))
    throwFileError<FileWriteError>(where, "Cannot make the cache folder", cacheFolder.toStdString());
  ImageWriter().write(toImage(picture, PhotoCalibration::read(photograph)), copy.toStdString(), true);
  return copy.toStdString();
}

void PhotoStackBuilder::build(ZRNStack& stack, std::vector<LeftOutPhotograph>* leftOut) const {
  const QStringList paths = photographs(leftOut);
  if (paths.isEmpty())
    throwFileError<FileFormatError>("void PhotoStackBuilder::build(ZRNStack&, std::vector<LeftOutPhotograph>*) const",
                                    "No TIFF, JPEG or PNG photograph in the folder",
                                    folder.toStdString());
  stack.setName(QFileInfo(folder).absoluteFilePath().section('/', -1).toStdString());
  stack.setDefaultRelativePosition(1.0f);
  for (const QString& path : paths) {
    ImageSourceFile source;
    source.setFilename(tiffFor(path));
    const PixelCalibration calibration =
        fixedCalibration        ? *fixedCalibration
        : isTiff(QFileInfo(path)) ? PhotoCalibration::fromTiff(source.getPixelCalibration())
                                  : PhotoCalibration::read(path);
    if (stack.getNumSlices() == 0) stack.setDefaultPixelCalibration(calibration);
    auto* slice = new StackSlice;
    slice->setName(QFileInfo(path).completeBaseName().toStdString());
    slice->setImageSource(source);
    slice->setPixelCalibration(calibration);
    slice->setStack(&stack);
    stack.addSlice(slice);
  }
}
