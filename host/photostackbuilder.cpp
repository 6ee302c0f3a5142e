/*
 * Turns a folder of photographs into the slices of a stack. photographs() settles on one usable
 * file per slice name by trying to read the files in parallel, and build() makes a slice of each.
 * JPEG and PNG files are converted to TIFF copies in a cache folder, which the slices then use as
 * their image source; the trial reading already makes these copies, so tiffFor() can find them
 * later. What the decoders print or log is caught on the way and added to the reason for a
 * failure.
 */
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

// Goes by the suffix, not the content, so a file of another kind named .tif is handed to
// ImageReader.
bool isTiff(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == "tif" || suffix == "tiff";
}

// The picture into image as 8-bit grey or 24-bit colour, with the calibration and a header as
// ImageReader gives it.
void toImage(const QImage& picture, const PixelCalibration& calibration, Image& image) {
  // Looks at the pixels' colours, so a picture stored in colour that holds nothing but greys also
  // becomes 8-bit.
  const bool grey = picture.allGray();
  const int w = picture.width(), h = picture.height();
  image.init(w, h, grey ? 8 : 24);
  ImageHeader header = image.getHeader();
  header.setPixelCalibration(calibration);
  image.setHeader(header);
  image.setGrayscale(0);
  const QImage::Format format = grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
  // Read directly, which spares a second, converted copy of the picture. In a grey picture red,
  // green and blue are equal, so red alone gives the value.
  if (picture.format() == QImage::Format_RGB32) {  // what the JPEG decoder gives
    for (int y = 0; y < h; ++y) {
      const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      unsigned char* out = image.getPixels()[y];
      if (grey)
        for (int x = 0; x < w; ++x) out[x] = (unsigned char)qRed(in[x]);
      else
        for (int x = 0; x < w; ++x, out += 3) {
          out[0] = (unsigned char)qRed(in[x]);
          out[1] = (unsigned char)qGreen(in[x]);
          out[2] = (unsigned char)qBlue(in[x]);
        }
    }
    return;
  }
  // Copied row by row below, because QImage pads its lines to a multiple of 4 bytes: 5 RGB pixels
  // take 15 bytes in a line of 16.
  const QImage converted = picture.format() == format ? picture : picture.convertToFormat(format);
  for (int y = 0; y < h; ++y)
    std::copy_n(converted.constScanLine(y), image.bytesPerLine(), image.getPixels()[y]);
}

// The messages of the decode running on this thread, kept from the user.
thread_local QStringList* decoderMessages = nullptr;
// The handler that was installed before; it gets the messages of threads that are not decoding.
QtMessageHandler passedOn = nullptr;

// One handler serves the whole process, but decoderMessages belongs to the thread, so decodes
// running side by side do not mix their messages.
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
    // In a nested scope the previous handler is keepDecoderMessage itself; kept as passedOn, it
    // would call itself without end.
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
  // Redirects the descriptor of the whole process, so the output of other threads lands in the
  // file too. When a step fails, what was opened is closed again and a null file marks the capture
  // as inactive.
  StandardErrorCapture() {
    // Sends text buffered earlier to the real standard error before the switch.
    std::fflush(stderr);
    file = std::tmpfile();
    saved = file ? dup(STDERR_FILENO) : -1;
    if (saved >= 0 && dup2(fileno(file), STDERR_FILENO) >= 0) return;
    if (saved >= 0) close(saved);
    if (file) std::fclose(file);
    file = nullptr;
  }
  // After an explicit finish() the file is null and this call does nothing; after an exception it
  // restores the standard error.
  ~StandardErrorCapture() { finish(); }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  QStringList finish() {
    if (!file) return QStringList();
    // Must come before dup2(), or text still buffered would go to the real standard error instead
    // of the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    QByteArray text;
    // The duplicated descriptor shares its position with the file, which therefore stands at the
    // end of what was printed.
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
      text.append(buffer, int(n));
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

// The photograph decoded whole into image through picture; false and the problem when its
// header claims more pixels than an image holds, or it cannot be decoded or is truncated (the
// JPEG decoder then complains of a premature end and fills the rest in).
bool decode(const QString& photograph, QString& problem, QImage& picture, Image& image) {
  QImageReader reader(photograph);
  const QSize size = reader.size();
  // Checked before read(), so that an oversized picture is refused before its pixels are decoded.
  // A format that cannot tell its size in advance goes on to read().
  if (size.isValid() && !Image::isValidSize(size.width(), size.height())) {
    problem = QString(
                  "its header claims %1 x %2 pixels, more than an image holds (%3 a side, %4 "
                  "in all)")
                  .arg(size.width())
                  .arg(size.height())
                  .arg(Image::maxSide)
                  .arg(Image::maxPixels);
    return false;
  }
  QStringList messages;
  // Points to a local list, so it is reset right after read(), before the list can go away.
  decoderMessages = &messages;
  const bool read = reader.read(&picture);
  decoderMessages = nullptr;
  if (!read) {
    problem = reader.errorString() + inParentheses(messages);
  } else if (messages.join(' ').contains("premature end", Qt::CaseInsensitive)) {
    problem = "truncated" + inParentheses(messages);
  } else {
    toImage(picture, PhotoCalibration::read(photograph), image);
    return true;
  }
  return false;
}

}  // namespace

// The buffers of one decode, passed from photograph to photograph within a thread; they hold the
// last one decoded.
struct PhotoStackBuilder::Decoding {
  QImage picture;
  Image image;
};

PhotoStackBuilder::PhotoStackBuilder(const QString& folder, const QString& cacheFolder)
    : folder(folder),
      cacheFolder(cacheFolder.isEmpty() ? defaultCacheFolder(folder) : cacheFolder) {}

QString PhotoStackBuilder::defaultCacheFolder(const QString& folder) {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is ignored, as if it were not set.
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::home().filePath(".cache");
  const QFileInfo photographs(folder);
  // The canonical path lets symbolic links to one folder share a cache. It is empty for a path
  // that does not exist, hence the absolute path then.
  const QString path =
      photographs.exists() ? photographs.canonicalFilePath() : photographs.absoluteFilePath();
  // Sixteen hex digits of the path's hash keep folders with the same last name apart, such as
  // /a/leaves and /b/leaves.
  const QByteArray key =
      QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QDir(base).filePath("vellora/" + QFileInfo(path).fileName() + "-" + QString(key));
}

QStringList PhotoStackBuilder::photographs(std::vector<LeftOutPhotograph>* leftOut,
                                           const Visitor& visit) const {
  // A list chosen beforehand is returned as it stands: nothing is checked, visit is not called and
  // leftOut is not touched.
  if (!chosen.isEmpty()) return chosen;
  QStringList files;
  for (const QFileInfo& file : candidates()) files << file.absoluteFilePath();
  const int n = files.size();
  std::vector<QString> problems(std::size_t(std::max(n, 0)));
  // The files of each slice name in order: each is checked only when those before it failed,
  // and the first that can be a slice takes the name.
  std::map<QString, std::vector<int>> named;
  for (int i = 0; i < n; ++i) named[QFileInfo(files[i]).completeBaseName()].push_back(i);
  // How many files of each name have been tried. With a broken a.jpg, a good a.png and a good
  // b.tif, the first round checks a.jpg and b.tif, the second a.png, and the third finds nothing
  // left and ends the loop.
  std::map<QString, std::size_t> tried;
  for (;;) {
    std::vector<int> next;
    for (const auto& [slice, indexes] : named) {
      std::size_t& count = tried[slice];
      // A name offers another file when it has had no try yet or its last one failed. Each file is
      // offered at most once, so the rounds come to an end.
      if (count < indexes.size() && (count == 0 || !problems[indexes[count - 1]].isEmpty()))
        next.push_back(indexes[count++]);
    }
    if (next.empty()) break;
    check(files, next, visit, problems);
  }
  QStringList paths;
  std::map<QString, QString> taken;  // slice name, file name
  for (int i = 0; i < n; ++i) {
    const QFileInfo file(files[i]);
    const QString slice = file.completeBaseName();
    const auto earlier = taken.find(slice);
    // A file that was never tried has no problem noted, but one before it in order has taken its
    // name, so the name test must come before the look at problems.
    const QString reason = earlier != taken.end() ? file.fileName() + ": slice name " + slice +
                                                        " already taken by " + earlier->second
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

// Fills in problems for the given files, leaving an empty string for a usable one. The indexes in
// which must differ, since the threads write to those elements without a lock.
void PhotoStackBuilder::check(const QStringList& files, const std::vector<int>& which,
                              const Visitor& visit, std::vector<QString>& problems) const {
  const int n = int(which.size());
  // An exception must not leave an OpenMP region, so each is stored and the first in order is
  // rethrown after the loop.
  std::vector<std::exception_ptr> failures(which.size());
  const DecoderMessageScope messages;
  // A photograph left out is read again alone below, for the lines that are its own.
  StandardErrorCapture dropped;
#pragma omp parallel
  {
    // Declared inside the parallel region, so each thread has buffers of its own.
    Decoding decoding;
#pragma omp for schedule(dynamic, 1)
    for (int k = 0; k < n; ++k) {
      try {
        // visit is called from here on several threads at once and in no fixed order, so it has to
        // cope with both.
        problems[which[k]] = problemOf(files[which[k]], visit, decoding);
      } catch (...) {
        failures[k] = std::current_exception();
      }
    }
  }
  // The threads' output is mixed and cannot be assigned to a file, so it is dropped; the capture
  // ends here so that the ones below start from the real standard error.
  dropped.finish();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  Decoding decoding;
  for (const int i : which)
    if (!problems[i].isEmpty()) {
      StandardErrorCapture printed;
      // The empty Visitor keeps visit out of this second reading, which serves to collect the
      // messages.
      problems[i] = problemOf(files[i], Visitor(), decoding);
      problems[i] += inParentheses(printed.finish());
    }
}

// Returns an empty string when the photograph can become a slice, else its name with the reason. A
// failure to write the cache is thrown instead, because it would hit the other photographs too.
QString PhotoStackBuilder::problemOf(const QString& path, const Visitor& visit,
                                     Decoding& decoding) const {
  const QString name = QFileInfo(path).fileName();
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return name + ": cannot be opened (" + in.errorString() + ")";
  if (in.size() == 0) return name + ": empty file";
  in.close();
  try {
    Image& image = decoding.image;
    if (isTiff(path)) {
      ImageReader().read(image, path.toStdString());
    } else if (const QString copy = copyOf(path); !isCurrent(copy, path)) {
      // Leaves the decoded pixels in decoding.image, so visit can use them without reading the new
      // copy.
      convert(path, copy, decoding);
    } else if (visit) {
      // A current copy is read just for a visitor's sake; without one, its being current is
      // enough.
      ImageReader().read(image, copy.toStdString());
    }
    if (visit) visit(path, image);
  } catch (const FileWriteError&) {
    throw;  // the cache cannot be written: no fault of the photograph's
  } catch (const Exception& error) {
    return name + ": " + QString::fromStdString(error.getWhat());
  }
  return QString();
}

QFileInfoList PhotoStackBuilder::candidates() const {
  const QStringList patterns = {"*.tif", "*.tiff", "*.jpg", "*.jpeg", "*.png"};
  // This order becomes the order of the slices and decides which file is first to claim a shared
  // name. It is not numeric: leaf10 comes before leaf2.
  return QDir(folder).entryInfoList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString PhotoStackBuilder::copyName(const QFileInfo& photograph) {
  // The suffix becomes part of the name, so a.jpg and a.png get separate copies, a_jpg.tif and
  // a_png.tif. A TIFF file needs no copy and gets a null name.
  return isTiff(photograph.filePath())
             ? QString()
             : photograph.completeBaseName() + "_" + photograph.suffix().toLower() + ".tif";
}

QString PhotoStackBuilder::copyOf(const QString& photograph) const {
  return QDir(cacheFolder).absoluteFilePath(copyName(QFileInfo(photograph)));
}

bool PhotoStackBuilder::isCurrent(const QString& copy, const QString& photograph) {
  const QFileInfo cached(copy);
  // Goes by modification times, not contents; equal times count as current.
  return cached.exists() && cached.lastModified() >= QFileInfo(photograph).lastModified();
}

// Throws FileReadError when the photograph is at fault and FileWriteError when the cache folder
// cannot be made; problemOf() relies on this difference. The folder is made after the decode, so
// an unreadable photograph does not create it.
void PhotoStackBuilder::convert(const QString& photograph, const QString& copy,
                                Decoding& decoding) const {
  QString problem;
  if (!decode(photograph, problem, decoding.picture, decoding.image))
    throwFileError<FileReadError>(convertWhere,
                                  "Cannot read the photograph: " + problem.toStdString(),
                                  photograph.toStdString());
  if (!QDir().mkpath(cacheFolder))
    throwFileError<FileWriteError>(convertWhere, "Cannot make the cache folder",
                                   cacheFolder.toStdString());
  ImageWriter().write(decoding.image, copy.toStdString(), true);
}

std::string PhotoStackBuilder::tiffFor(const QString& photograph) const {
  if (isTiff(photograph)) return QFileInfo(photograph).absoluteFilePath().toStdString();
  const QString copy = copyOf(photograph);
  if (isCurrent(copy, photograph)) return copy.toStdString();
  const DecoderMessageScope messages;
  StandardErrorCapture printed;
  try {
    Decoding decoding;
    convert(photograph, copy, decoding);
  } catch (const FileReadError& error) {
    // Thrown anew to add the lines the decoder printed; finish() also restores the standard error
    // before the exception leaves.
    throwFileError<FileReadError>(convertWhere,
                                  error.getWhat() + inParentheses(printed.finish()).toStdString(),
                                  photograph.toStdString());
  }
  return copy.toStdString();
}

// If tiffFor() throws midway, the slices added so far stay in the stack.
void PhotoStackBuilder::build(ZRNStack& stack, std::vector<LeftOutPhotograph>* leftOut) const {
  const QStringList paths = photographs(leftOut);
  if (paths.isEmpty())
    throwFileError<FileFormatError>(
        "void PhotoStackBuilder::build(ZRNStack&, std::vector<LeftOutPhotograph>*) const",
        "No TIFF, JPEG or PNG photograph in the folder", folder.toStdString());
  stack.setName(QFileInfo(folder).absoluteFilePath().section('/', -1).toStdString());
  stack.setDefaultRelativePosition(1.0f);
  for (const QString& path : paths) {
    ImageSourceFile source;
    source.setFilename(tiffFor(path));
    // A fixed calibration wins over what the files record. For JPEG and PNG the photograph itself
    // is asked, not its TIFF copy.
    const PixelCalibration calibration =
        fixedCalibration ? *fixedCalibration
        : isTiff(path)   ? PhotoCalibration::fromTiff(source.getPixelCalibration())
                         : PhotoCalibration::read(path);
    // The first slice's calibration becomes the stack's default; a stack that already has slices
    // keeps its own.
    if (stack.getNumSlices() == 0) stack.setDefaultPixelCalibration(calibration);
    auto* slice = new StackSlice;
    slice->setName(QFileInfo(path).completeBaseName().toStdString());
    slice->setImageSource(source);
    slice->setPixelCalibration(calibration);
    slice->setStack(&stack);
    stack.addSlice(slice);
  }
}
