// Builds an observable stack from a folder of leaf photographs: one slice per TIFF, JPEG or
// PNG file, sorted by file name, named by the file's base name. TIFF files are read where they
// are; JPEG and PNG files are converted once into TIFF files of a cache folder (again only
// when the photograph is newer than its copy), since slices read TIFF. Each slice takes the
// pixel size that its photograph records (PhotoCalibration; none when it records none, so
// lengths in pixels), or the one given. The photographs are checked before the stack is built
// of them (see photographs()), unless the caller chose them after its own check.
#pragma once

#include <QFileInfoList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imaging/pixelcalibration.h"

class Image;
class ZRNStack;

class PhotoStackBuilder {
 public:
  // A photograph that no slice is made of; the reason names the file.
  struct LeftOutPhotograph {
    QString file;  // its path
    QString reason;
  };
  // Sees a photograph's pixels as its slice reads them, on the thread that decoded it.
  using Visitor = std::function<void(const QString& photograph, const Image& image)>;

  // The cache folder defaults to defaultCacheFolder(folder).
  explicit PhotoStackBuilder(const QString& folder, const QString& cacheFolder = QString());

  // A folder of its own for the photographs' folder under the user's cache folder
  // ($XDG_CACHE_HOME when absolute, else ~/.cache): vellora/NAME-KEY, NAME the folder's name
  // and KEY a digest of its absolute path, so that the photographs' folder is only read.
  static QString defaultCacheFolder(const QString& folder);

  // Every slice gets this calibration instead of its file's.
  void setPixelCalibration(const PixelCalibration& calibration) { fixedCalibration = calibration; }

  // The stack is made of exactly these files, in this order, instead of the folder's checked
  // photographs: files that photographs() returned.
  void setPhotographs(const QStringList& files) { chosen = files; }

  // The paths of the photographs a stack is made of: the folder's TIFF, JPEG and PNG files in
  // file-name order, each decoded once, whole, on the OpenMP threads (TIFF through the imaging
  // reader, JPEG and PNG into their cache copy, or their current copy read when there is a
  // visitor), each image handed to the visitor. A file that cannot be read, is empty, is no
  // image of its kind, claims more pixels than an image holds or is truncated, or has the
  // slice name (base name) of an earlier file that can be a slice (then it is not decoded) is
  // left out, and listed with its reason (the decoder's own lines included) in leftOut when
  // one is given; FileWriteError when a JPEG or PNG copy cannot be written. The files of
  // setPhotographs as they are, unvisited.
  QStringList photographs(std::vector<LeftOutPhotograph>* leftOut = nullptr,
                          const Visitor& visit = Visitor()) const;
  // The folder's TIFF, JPEG and PNG files in file-name order, unread.
  QFileInfoList candidates() const;
  // The name of the photograph's TIFF copy in the cache folder; empty for a TIFF, which is
  // read where it is.
  static QString copyName(const QFileInfo& photograph);
  // The TIFF file a slice reads for the photograph, converted when needed; FileReadError when
  // a JPEG or PNG file cannot be decoded or is truncated (the decoder's complaint follows the
  // message), FileWriteError when its copy cannot be written.
  std::string tiffFor(const QString& photograph) const;
  // Names the stack after the folder and appends a slice per photograph, the first slice's
  // calibration as the stack's default and a spacing of 1; the photographs left out go into
  // leftOut when given. FileFormatError when no photograph is left.
  void build(ZRNStack& stack, std::vector<LeftOutPhotograph>* leftOut = nullptr) const;

 private:
  // The pictures of one thread's decodes, kept from photograph to photograph so that
  // photographs of one size reuse their memory.
  struct Decoding;

  // The problems of those files, checked on the OpenMP threads, the decoders' own lines added
  // to the problems from a second, lone check.
  void check(const QStringList& files, const std::vector<int>& which, const Visitor& visit,
             std::vector<QString>& problems) const;
  // Why the photograph cannot be a slice, naming it; empty when it can.
  QString problemOf(const QString& path, const Visitor& visit, Decoding& decoding) const;
  // The cache copy of a JPEG or PNG photograph, and whether it is at least as new as it.
  QString copyOf(const QString& photograph) const;
  static bool isCurrent(const QString& copy, const QString& photograph);
  // Decodes the photograph into decoding's image and writes it to its copy.
  void convert(const QString& photograph, const QString& copy, Decoding& decoding) const;

  QString folder;
  QString cacheFolder;
  std::optional<PixelCalibration> fixedCalibration;
  QStringList chosen;
};
