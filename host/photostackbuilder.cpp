#include "host/photostackbuilder.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <exception>
#include <map>

#include "core/exception.h"
#include "core/fileformaterror.h"
#include "core/filereaderror.h"
#include "core/filewriteerror.h"
#include "core/throwerror.h"
#include "host/photocalibration.h"
#include "imaging/image.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcefile.h"
#include "imaging/imagewriter.h"
#include "stack/framework/zrnstack.h"
#include "stack/stackslice.h"

namespace {

const char* const convertWhere = "std::string PhotoStackBuilder::tiffFor(const QString&) const";

bool isTiff(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == "tif" || suffix == "tiff";
}

// The picture as an 8-bit grey or a 24-bit colour image with the calibration.
Image toImage(QImage picture, const PixelCalibration& calibration) {
  const bool grey = picture.allGray();
  picture.convertTo(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  Image image(picture.width(), picture.height(), grey ? 8 : 24);
  for (int y = 0; y < picture.height(); ++y)
    std::copy_n(picture.constScanLine(y), image.bytesPerLine(), image.getPixels()[y]);
  ImageHeader header = image.getHeader();
  header.setPixelCalibration(calibration);
  image.setHeader(header);
  return image;
}

// The messages of the decode running on this thread, kept from the user.
thread_local QStringList* decoderMessages = nullptr;
QtMessageHandler passedOn = nullptr;

void keepDecoderMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (decoderMessages)
    decoderMessages->append(message.trimmed());
  else if (passedOn)
    passedOn(type, context, message);
}

// While it lives, the decoders' Qt messages go to the decode that caused them.
class DecoderMessageScope {
 public:
  DecoderMessageScope() : previous(qInstallMessageHandler(keepDecoderMessage)) {
    if (previous != keepDecoderMessage) passedOn = previous;
  }
  ~DecoderMessageScope() { qInstallMessageHandler(previous); }
  DecoderMessageScope(const DecoderMessageScope&) = delete;
  DecoderMessageScope& operator=(const DecoderMessageScope&) = delete;

 private:
  QtMessageHandler previous;
};

// While it lives, the standard error goes into a temporary file: libraries such as libpng
// print their errors there themselves. finish() restores it and returns the lines.
class StandardErrorCapture {
 public:
  StandardErrorCapture() {
    std::fflush(stderr);
    file = std::tmpfile();
    saved = file ? dup(STDERR_FILENO) : -1;
    if (saved >= 0 && dup2(fileno(file), STDERR_FILENO) >= 0) return;
    if (saved >= 0) close(saved);
    if (file) std::fclose(file);
    file = nullptr;
  }
  ~StandardErrorCapture() { finish(); }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  QStringList finish() {
    if (!file) return QStringList();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    QByteArray text;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, int(n));
    std::fclose(file);
    file = nullptr;
    QStringList lines;
    for (const QString& line : QString::fromLocal8Bit(text).split('\n'))
      if (!line.trimmed().isEmpty()) lines << line.trimmed();
    return lines;
  }

 private:
  FILE* file = nullptr;
  int saved = -1;
};

// The lines within parentheses after a blank, or nothing.
QString inParentheses(const QStringList& lines) {
  return lines.isEmpty() ? QString() : " (" + lines.join("; ") + ")";
}

// The photograph decoded whole; an empty image and the problem when its header claims more
// pixels than an image holds, or it cannot be decoded or is truncated (the JPEG decoder then
// complains of a premature end and fills the rest in).
Image decode(const QString& photograph, QString& problem) {
  QImageReader reader(photograph);
  const QSize size = reader.size();
  if (size.isValid() && !Image::isValidSize(size.width(), size.height())) {
    problem = QString("its header claims %1 x %2 pixels, more than an image holds (%3 a side, %4 "
                      "in all)")
                  .arg(size.width())
                  .arg(size.height())
                  .arg(Image::maxSide)
                  .arg(Image::maxPixels);
    return Image();
  }
  QStringList messages;
  decoderMessages = &messages;
  QImage picture = reader.read();
  decoderMessages = nullptr;
  if (picture.isNull()) {
    problem = reader.errorString() + inParentheses(messages);
  } else if (messages.join(' ').contains("premature end", Qt::CaseInsensitive)) {
    problem = "truncated" + inParentheses(messages);
  } else {
    return toImage(std::move(picture), PhotoCalibration::read(photograph));
  }
  return Image();
}

}  // namespace

PhotoStackBuilder::PhotoStackBuilder(const QString& folder, const QString& cacheFolder)
    : folder(folder),
      cacheFolder(cacheFolder.isEmpty() ? defaultCacheFolder(folder) : cacheFolder) {}

QString PhotoStackBuilder::defaultCacheFolder(const QString& folder) {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::home().filePath(".cache");
  const QFileInfo photographs(folder);
  const QString path =
      photographs.exists() ? photographs.canonicalFilePath() : photographs.absoluteFilePath();
  const QByteArray key =
      QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QDir(base).filePath("vellora/" + QFileInfo(path).fileName() + "-" + QString(key));
}

QStringList PhotoStackBuilder::photographs(std::vector<LeftOutPhotograph>* leftOut,
                                           const Visitor& visit) const {
  if (!chosen.isEmpty()) return chosen;
  const QStringList patterns = {"*.tif", "*.tiff", "*.jpg", "*.jpeg", "*.png"};
  QStringList files;
  for (const QFileInfo& file :
       QDir(folder).entryInfoList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase))
    files << file.absoluteFilePath();
  const int n = files.size();
  std::vector<QString> problems(std::size_t(std::max(n, 0)));
  std::vector<std::exception_ptr> failures(problems.size());
  {
    const DecoderMessageScope messages;
    // A photograph left out is read again alone below, for the lines that are its own.
    StandardErrorCapture dropped;
#pragma omp parallel for schedule(dynamic, 1)
    for (int i = 0; i < n; ++i) {
      try {
        problems[i] = problemOf(files[i], visit);
      } catch (...) {
        failures[i] = std::current_exception();
      }
    }
    dropped.finish();
    for (const std::exception_ptr& failure : failures)
      if (failure) std::rethrow_exception(failure);
    for (int i = 0; i < n; ++i)
      if (!problems[i].isEmpty()) {
        StandardErrorCapture printed;
        problems[i] = problemOf(files[i], Visitor());
        problems[i] += inParentheses(printed.finish());
      }
  }
  QStringList paths;
  std::map<QString, QString> taken;  // slice name, file name
  for (int i = 0; i < n; ++i) {
    const QFileInfo file(files[i]);
    const QString slice = file.completeBaseName();
    const auto earlier = taken.find(slice);
    const QString reason =
        earlier != taken.end()
            ? file.fileName() + ": slice name " + slice + " already taken by " + earlier->second
            : problems[i];
    if (reason.isEmpty()) {
      taken.emplace(slice, file.fileName());
      paths << files[i];
    } else if (leftOut) {
      leftOut->push_back({files[i], reason});
    }
  }
  return paths;
}

QString PhotoStackBuilder::problemOf(const QString& path, const Visitor& visit) const {
  const QString name = QFileInfo(path).fileName();
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return name + ": cannot be opened (" + in.errorString() + ")";
  if (in.size() == 0) return name + ": empty file";
  in.close();
  try {
    Image image;
    if (isTiff(path)) {
      ImageReader().read(image, path.toStdString());
    } else {
      const QString copy = copyOf(path);
      if (!isCurrent(copy, path))
        convert(path, copy, image);
      else if (visit)
        ImageReader().read(image, copy.toStdString());
    }
    if (visit && image.getData()) visit(path, image);
  } catch (const FileWriteError&) {
    throw;  // the cache cannot be written: no fault of the photograph's
  } catch (const Exception& error) {
    return name + ": " + QString::fromStdString(error.getWhat());
  }
  return QString();
}

QString PhotoStackBuilder::copyOf(const QString& photograph) const {
  const QFileInfo source(photograph);
  return QDir(cacheFolder).absoluteFilePath(source.completeBaseName() + "_" +
                                           source.suffix().toLower() + ".tif");
}

bool PhotoStackBuilder::isCurrent(const QString& copy, const QString& photograph) {
  const QFileInfo cached(copy);
  return cached.exists() && cached.lastModified() >= QFileInfo(photograph).lastModified();
}

void PhotoStackBuilder::convert(const QString& photograph, const QString& copy, Image& image) const {
  QString problem;
  Image decoded = decode(photograph, problem);
  image.swap(decoded);
  if (!image.getData())
    throwFileError<FileReadError>(convertWhere, "Cannot read the photograph: " + problem.toStdString(),
                                  photograph.toStdString());
  if (!QDir().mkpath(cacheFolder))
    throwFileError<FileWriteError>(convertWhere, "Cannot make the cache folder",
                                   cacheFolder.toStdString());
  ImageWriter().write(image, copy.toStdString(), true);
}

std::string PhotoStackBuilder::tiffFor(const QString& photograph) const {
  if (isTiff(photograph)) return QFileInfo(photograph).absoluteFilePath().toStdString();
  const QString copy = copyOf(photograph);
  if (isCurrent(copy, photograph)) return copy.toStdString();
  const DecoderMessageScope messages;
  StandardErrorCapture printed;
  try {
    Image image;
    convert(photograph, copy, image);
  } catch (const FileReadError& error) {
    throwFileError<FileReadError>(
        convertWhere, error.getWhat() + inParentheses(printed.finish()).toStdString(),
        photograph.toStdString());
  }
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
        : isTiff(path)            ? PhotoCalibration::fromTiff(source.getPixelCalibration())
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
