/*
 * Writes a stack as the text of a description file, and exports a voxel volume as plane images
 * with such a description. The text is first built whole in a Statements object: header, slice
 * blocks, model blocks with their items, then poses. A value that the format cannot hold clears a
 * flag there that nothing sets again, and describe turns that flag or a caught error into false
 * before output is made. The volume export writes its images, builds a temporary Stack that names
 * them and passes it to StackWriter::write.
 */
#include "stack/stackwriter.h"

#include <memory>

#include "core/exception.h"
#include "core/fileinfo.h"
#include "core/filereplacement.h"
#include "core/filewriteerror.h"
#include "core/numberformat.h"
#include "core/sizeerror.h"
#include "core/system.h"
#include "core/throwerror.h"
#include "core/valueerror.h"
#include "imaging/image.h"
#include "imaging/imagesourcefile.h"
#include "imaging/imagesourcefilemosaic.h"
#include "imaging/imagesourcetiffstackplane.h"
#include "imaging/imagesourcevoxelmatrixfileplane.h"
#include "imaging/imagesourcevoxelmatrixplane.h"
#include "imaging/imagewriter.h"
#include "imaging/voxelmatrix.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/pose.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

// The text of one file under construction: statements are a keyword's written form, each
// argument after one blank, and ";" with a line end. A quoted text that would end the string,
// the statement or the line early, or a bare one that would not stay one word, marks the text
// as not describable.
class Statements {
 public:
  // Starts a statement, so no blank goes in front. The written forms come from the shared keyword
  // table, which needs a living StackIO while text is being built.
  Statements& keyword(StackIO::Keyword k) {
    text += StackIO::getString(k);
    return *this;
  }
  Statements& quoted(const std::string& value) {
    // Nothing is escaped here. Annotations go through exportString before they arrive, but names
    // do not: a slice named a;b makes the whole text not describable. The value is still appended,
    // because text marked this way is dropped by describe's callers.
    if (value.find_first_of(StackIO::unquotable) != std::string::npos) describable = false;
    text += " \"";
    text += value;
    text += '"';
    return *this;
  }
  // A text written bare must stay one word of the statement.
  Statements& unquoted(const std::string& value) {
    // A tile file called "tile 1.tif" is refused here, since its blank would split it into two
    // arguments; an empty name would leave the argument out.
    if (value.empty() || value.find_first_of(" \t\v\f\";\n\r") != std::string::npos)
      describable = false;
    return word(value);
  }
  // Appends without a check, so callers pass fixed words, results of toString or text that
  // unquoted has already tested.
  Statements& word(const std::string& value) {
    text += ' ';
    text += value;
    return *this;
  }
  Statements& integer(long long value) {
    text += ' ';
    appendNumber(text, value);
    return *this;
  }
  // "%g" of the value widened to double.
  Statements& real(float value) {
    text += ' ';
    // Six significant digits hide the widening: 0.1f is written as 0.1. They also limit precision,
    // so 1234567 is written as 1.23457e+06.
    appendNumber(text, double(value), 6);
    return *this;
  }
  // "%.2f": the format version.
  Statements& version(float value) {
    text += ' ';
    // 1.05f widens to slightly less than 1.05; rounding to two decimals gives back 1.05.
    appendNumber(text, double(value), 2, false, RealNotation::Fixed);
    return *this;
  }
  Statements& flag(bool value) { return word(value ? "true" : "false"); }
  void end() { text += ";\n"; }
  void lineEnd() { text += '\n'; }
  void refuse() { describable = false; }

  std::string text;
  bool describable = true;
};

// The calibration and relative position written here are the defaults of the file: the slice
// blocks leave out values equal to them, so the header has to come first. Only the aspect ratio
// and the pixel width are stated, not the pixel height.
void writeHeader(const Stack& stack, float version, Statements& s) {
  const PixelCalibration& calibration = stack.getDefaultPixelCalibration();
  s.keyword(StackIO::FileFormatVersionKeyword).version(version).end();
  s.keyword(StackIO::StackKeyword).quoted(stack.getName()).end();
  s.keyword(StackIO::LengthUnitScaleKeyword).integer(stack.getLengthUnit().getScale()).end();
  s.keyword(StackIO::PixAspectKeyword).real(calibration.getAspectRatio()).end();
  s.keyword(StackIO::PixWidthKeyword).real(calibration.getPixelWidth()).end();
  s.keyword(StackIO::RelPositionKeyword).real(stack.getDefaultRelativePosition()).end();
  s.keyword(StackIO::LastSegmentedSliceKeyword).quoted(stack.getLastSegmentedSlice()).end();
  s.keyword(StackIO::LastRegisteredSliceKeyword).quoted(stack.getLastRegisteredSlice()).end();
  s.keyword(StackIO::AnnotationKeyword).quoted(StackIO::exportString(stack.getAnnotation())).end();
  s.keyword(StackIO::AbsoluteImagesPathPolicyKeyword)
      .flag(stack.getAbsoluteImagesPathPolicy())
      .end();
  s.keyword(StackIO::InvertZAxisKeyword).flag(stack.hasInvertedZAxis()).end();
}

// The slice blocks share the images path written last in the file.
class SliceBlocks {
 public:
  // Directory is the one that relative images paths start from. It is kept by reference, as are
  // the stack and the text, so all three must outlive this object.
  SliceBlocks(const Stack& stack, const std::string& directory, Statements& s)
      : stack(stack), directory(directory), s(s) {}

  void write() {
    // Stops after the first slice that cannot be described, as the text is lost from then on.
    for (int i = 0; i < stack.getNumSlices() && s.describable; ++i) block(*stack.getSlice(i));
  }

 private:
  void block(const StackSlice& slice) {
    s.lineEnd();
    // The opening names the slice that the statements below belong to, so it must succeed before
    // one of them is written.
    if (!opening(slice)) return;
    const ImageSource& source = slice.getImageSource();
    // Size1 counts the image's rows and Size2 its columns, taken from the source without
    // calibration.
    s.keyword(StackIO::SliceSize1Keyword).integer(source.getSize1()).end();
    s.keyword(StackIO::SliceSize2Keyword).integer(source.getSize2()).end();
    position(slice);
    calibration(slice.getPixelCalibration());
    const Registration& registration = slice.getRegistration();
    if (registration.getRotationAngle() != 0)
      s.keyword(StackIO::RotateKeyword).real(registration.getRotationAngle()).end();
    // Both numbers are written as soon as one is not zero, so a purely vertical shift of 5 gives
    // the arguments 0 and 5. A null registration writes nothing.
    if (registration.getHorShift() != 0 || registration.getVerShift() != 0)
      s.keyword(StackIO::ShiftKeyword)
          .integer(registration.getHorShift())
          .integer(registration.getVerShift())
          .end();
    if (!slice.getAnnotation().empty())
      s.keyword(StackIO::AnnotationKeyword)
          .quoted(StackIO::exportString(slice.getAnnotation()))
          .end();
  }

  // The opening statements of the source's kind; false for a source the format cannot name:
  // a kind without statement (an LSM plane: its lines would join the slice before it), a source
  // of another class than its kind names, or one of the refusals of the kinds.
  bool opening(const StackSlice& slice) {
    // The type number picks the statement and the cast confirms the class before its members are
    // used. Described stays false on each path that did not write an opening, and the common exit
    // turns that into a refusal.
    const ImageSource& source = slice.getImageSource();
    bool described = false;
    switch (source.getType()) {
      case 0:
        if (const auto* file = dynamic_cast<const ImageSourceFile*>(&source)) {
          // The slice statement holds only the file's base name, so its directory has to be stated
          // before it.
          imagesPath(file->getFilename());
          s.keyword(StackIO::SliceKeyword)
              .quoted(slice.getName())
              .quoted(FileInfo::fileName(file->getFilename()))
              .end();
          described = true;
        }
        break;
      case 1:
        if (const auto* mosaic = dynamic_cast<const ImageSourceFileMosaic*>(&source))
          described = mosaicOpening(slice, *mosaic);
        break;
      case 2:
        if (const auto* plane = dynamic_cast<const ImageSourceVoxelMatrixPlane*>(&source))
          described = voxelPlaneOpening(slice, volumeFileOfImagesPath(), *plane);
        break;
      case 3:
        if (const auto* plane = dynamic_cast<const ImageSourceVoxelMatrixFilePlane*>(&source))
          described = voxelPlaneOpening(slice, plane->getVoxelMatrixFilename(), *plane);
        break;
      case 4:
        if (const auto* page = dynamic_cast<const ImageSourceTiffStackPlane*>(&source)) {
          stackSliceOpening(slice, page->getTiffStackFilename(), page->getPlane());
          described = true;
        }
        break;
      default:
        break;
    }
    if (!described) s.refuse();
    return described;
  }

  // "SLICE" with the grid's rows and columns, then "IMAGE" with the row and column from 1 and
  // the file's base name for every tile. The tiles must share one directory, which the images
  // path rule writes first.
  bool mosaicOpening(const StackSlice& slice, const ImageSourceFileMosaic& mosaic) {
    // May be null for a grid without files. It is dereferenced below only after a tile with a name
    // was found. The whole grid is checked before the first statement, because a single images
    // path has to serve all its tiles.
    const ImageSourceFile* first = mosaic.grid().firstTile();
    for (int r = 0; r < mosaic.getRows(); ++r)
      for (int c = 0; c < mosaic.getCols(); ++c) {
        const std::string name = mosaic.getFilename(r, c);
        if (!name.empty() && FileInfo::dirName(name) != FileInfo::dirName(first->getFilename()))
          return false;
      }
    if (first) imagesPath(first->getFilename());
    s.keyword(StackIO::SliceKeyword)
        .quoted(slice.getName())
        .integer(mosaic.getRows())
        .integer(mosaic.getCols())
        .end();
    for (int r = 0; r < mosaic.getRows(); ++r)
      for (int c = 0; c < mosaic.getCols(); ++c) {
        const std::string name = FileInfo::fileName(mosaic.getFilename(r, c));
        // Tiles without a file are skipped, so gaps in the grid show only as missing positions. In
        // a grid of 2 rows and 3 columns the last tile is written as 2 3, the numbers counting
        // from 1.
        if (!name.empty())
          s.keyword(StackIO::ImageKeyword).integer(r + 1).integer(c + 1).unquoted(name).end();
      }
    return true;
  }

  // The file that an in-memory volume stands for: the stack's images path without its closing
  // "/"; empty when that names no file.
  std::string volumeFileOfImagesPath() const {
    const std::string& path = stack.getImagesPath();
    // Cuts the last character without looking at it, so the images path must end with its
    // separator: "/data/cells.vm/" gives "/data/cells.vm". The path "/" leaves nothing, which has
    // no file name and yields the empty string.
    const std::string file = path.empty() ? path : path.substr(0, path.size() - 1);
    return FileInfo::fileName(file).empty() ? std::string() : file;
  }

  // A plane of a volume file; refused without a file or for a plane outside the volume.
  bool voxelPlaneOpening(const StackSlice& slice, const std::string& file,
                         const ImageSourceVoxelMatrixBase& source) {
    const int plane = source.getPlane();
    // Planes count from 0, so a volume of 10 planes takes 0 to 9. The test comes before the images
    // path is written.
    if (file.empty() || plane < 0 || plane >= source.getNumPlanes()) return false;
    stackSliceOpening(slice, file, plane);
    return true;
  }

  // The images path rule for the file's directory, then "StackSlice" with the file's base name
  // and the plane.
  void stackSliceOpening(const StackSlice& slice, const std::string& file, int plane) {
    imagesPath(file);
    s.keyword(StackIO::StackSliceKeyword)
        .quoted(slice.getName())
        .quoted(FileInfo::fileName(file))
        .integer(plane)
        .end();
  }

  // An "ImagesPath" statement and an empty line when the file's directory, as the policy
  // writes it, differs from the one written last.
  void imagesPath(const std::string& file) {
    const std::string dir = FileInfo::dirName(file);
    const std::string path =
        stack.getAbsoluteImagesPathPolicy() ? dir : FileInfo::relativePath(directory, dir);
    // Slices in directories a, a and b produce two statements, one before the first slice and one
    // before the third. Current starts empty, so an empty path gets no statement unless another
    // path was written before it. The comparison uses the written form, which depends on the path
    // policy.
    if (path == current) return;
    current = path;
    s.keyword(StackIO::ImagesPathKeyword).quoted(path).end();
    s.lineEnd();
  }

  void position(const StackSlice& slice) {
    if (!slice.useRelativePosition()) {
      s.keyword(StackIO::PositionKeyword).real(slice.getAbsolutePosition()).end();
      return;
    }
    // With a default of 1.5, a slice at 1.5 gets no statement and one at 2 does. A slice whose own
    // value happens to equal the default is therefore written just like one that follows the
    // default.
    const float relative = slice.getRelativePosition();
    if (relative != stack.getDefaultRelativePosition())
      s.keyword(StackIO::RelPositionKeyword).real(relative).end();
  }

  void calibration(const PixelCalibration& c) {
    const PixelCalibration& defaults = stack.getDefaultPixelCalibration();
    // Compared exactly against the header's values. A slice that differs from the defaults in
    // pixel height alone produces no statement here.
    if (c.getAspectRatio() != defaults.getAspectRatio())
      s.keyword(StackIO::PixAspectKeyword).real(c.getAspectRatio()).end();
    if (c.getPixelWidth() != defaults.getPixelWidth())
      s.keyword(StackIO::PixWidthKeyword).real(c.getPixelWidth()).end();
  }

  const Stack& stack;
  const std::string& directory;
  Statements& s;
  std::string current;
};

// The item attributes, each written only where defined, in the forms that the model block and
// the item block share. A colour needs three components.
void writeColor(const ModelItemProperties& p, Statements& s) {
  // A colour with fewer than three components is left out and does not make the stack
  // undescribable.
  if (!p.definesColor() || p.getColor().getSize() < 3) return;
  const Vector<int>& c = p.getColor();
  s.keyword(StackIO::ColorKeyword).integer(c[0]).integer(c[1]).integer(c[2]).end();
}

void writeFilledIn(const ModelItemProperties& p, Statements& s) {
  if (p.definesVertexSymbolFilling())
    s.keyword(StackIO::FilledInKeyword).flag(p.getVertexSymbolFilling()).end();
}

void writeHidden3D(const ModelItemProperties& p, Statements& s) {
  // The statement says hidden while the property says visible, hence the negation.
  if (p.definesRenderingVisibility())
    s.keyword(StackIO::Hidden3DKeyword).flag(!p.getRenderingVisibility()).end();
}

void writePointSize(const ModelItemProperties& p, Statements& s) {
  if (p.definesPointSize()) s.keyword(StackIO::PointSizeKeyword).real(p.getPointSize()).end();
}

void writeThickness(const ModelItemProperties& p, Statements& s) {
  if (p.definesLineWidth()) s.keyword(StackIO::ThicknessKeyword).real(p.getLineWidth()).end();
}

void writeVertexSymbol(const ModelItemProperties& p, Statements& s) {
  if (p.definesVertexSymbol())
    s.keyword(StackIO::VertexSymbolKeyword)
        .word(ModelItemProperties::toString(p.getVertexSymbol()))
        .end();
}

// " x,y" per vertex, seven to a line; or " row,column,length" per run, a line break before a
// run that would take the line beyond 80 characters (the run after a break is not counted).
void writeItemData(const ModelItem& item, bool region, Statements& s) {
  if (region) {
    const RLEItemSet& runs = item.getRLEItemSet();
    std::size_t count = 0;
    for (int i = 0; i < runs.numItems(); ++i) {
      const RLEItem run = runs.getItem(i);
      const Vector<int>& origin = run.getOrigin();
      std::string t = " ";
      appendNumber(t, origin[0]);
      t += ',';
      appendNumber(t, origin[1]);
      t += ',';
      appendNumber(t, run.getLength());
      // Count holds the characters on the line so far. Runs such as " 12,5,30" take 8 characters:
      // ten fill 80 and stay together, and the eleventh breaks the line. As that one is not
      // counted, the second line takes ten more and ends at 88 characters.
      if (count + t.size() > 80) {
        s.lineEnd();
        count = 0;
      } else {
        count += t.size();
      }
      s.text += t;
    }
    return;
  }
  const Vertices<int>& vertices = item.getVertices();
  const int n = vertices.getNumVertices();
  for (int i = 0; i < n; ++i) {
    s.text += ' ';
    appendNumber(s.text, vertices[i][0]);
    s.text += ',';
    appendNumber(s.text, vertices[i][1]);
    // The last condition avoids an empty line before the closing mark: 14 vertices break once,
    // after the seventh, while 15 break after the seventh and the fourteenth.
    if (i > 0 && (i + 1) % 7 == 0 && i + 1 < n) s.lineEnd();
  }
}

void writeItemBlock(const Model& model, const ModelItem& item, bool region, Statements& s) {
  s.lineEnd();
  // The item is tied to its model and its slice by their names alone. The caller has checked that
  // the slice is not null.
  s.keyword(StackIO::ModelItemKeyword).quoted(model.getName()).quoted(item.getSlice()->getName());
  s.end();
  const ModelItemProperties& p = item.getProperties();
  writeColor(p, s);
  writeFilledIn(p, s);
  writeHidden3D(p, s);
  writePointSize(p, s);
  writeThickness(p, s);
  writeVertexSymbol(p, s);
  const int tag = int(item.getTriangulationTag());
  // Other tag values get no statement.
  if (tag == 1 || tag == 2)
    s.keyword(StackIO::TriangulationTagKeyword).word(tag == 1 ? "Begin" : "End").end();
  // This statement runs over several lines: the keyword stands alone, the data follows, and only
  // the end after it closes the statement. An item without points still gets both keyword and
  // closing mark.
  s.keyword(StackIO::ModelItemDataKeyword).lineEnd();
  writeItemData(item, region, s);
  s.end();
}

void writeModelBlock(const Model& model, Statements& s) {
  const ModelProperties& p = model.getProperties();
  const ModelItemProperties& items = model.getItemProperties();
  s.lineEnd();
  s.keyword(StackIO::ModelKeyword).quoted(model.getName()).end();
  if (p.definesSurfaceShininess())
    s.keyword(StackIO::BrilliancyKeyword).real(p.getSurfaceShininess()).end();
  writeColor(items, s);
  if (p.definesEconomicRendering())
    s.keyword(StackIO::EcoRenderingKeyword).flag(p.getEconomicRendering()).end();
  writeFilledIn(items, s);
  writeHidden3D(items, s);
  writePointSize(items, s);
  if (p.definesGeometry())
    s.keyword(StackIO::PrimitiveKeyword).word(ModelProperties::toString(p.getGeometry())).end();
  if (p.definesRenderingMode())
    s.keyword(StackIO::RenderingModeKeyword)
        .word(ModelProperties::toString(p.getRenderingMode()))
        .end();
  // The two sizes share one statement, so a model that defines just one of them writes neither.
  if (p.definesQuadMeshWidth() && p.definesQuadMeshHeight())
    s.keyword(StackIO::ResamplingKeyword)
        .integer(p.getQuadMeshWidth())
        .integer(p.getQuadMeshHeight())
        .end();
  // The two mesh smoothing statements end at the line end, without ";".
  if (p.definesVertexSmoothing()) {
    s.keyword(StackIO::MeshVertexSmoothingKeyword).integer(p.getVertexSmoothing());
    s.lineEnd();
  }
  if (p.definesNormalSmoothing()) {
    s.keyword(StackIO::MeshNormalSmoothingKeyword).integer(p.getNormalSmoothing());
    s.lineEnd();
  }
  writeThickness(items, s);
  // The number is the opacity as stored; it is not inverted to match the keyword.
  if (p.definesSurfaceOpacity())
    s.keyword(StackIO::TransparencyKeyword).real(p.getSurfaceOpacity()).end();
  writeVertexSymbol(items, s);
  if (p.hasBeginCapFlag()) s.keyword(StackIO::BeginCapKeyword).flag(p.getBeginCapFlag()).end();
  if (p.hasEndCapFlag()) s.keyword(StackIO::EndCapKeyword).flag(p.getEndCapFlag()).end();
  // The model's geometry decides the data form for all its items. A model that defines no geometry
  // has its items written as vertices.
  const bool region = p.definesGeometry() && p.getGeometry() == PrimitiveRegion;
  for (int i = 0; i < model.getNumItems(); ++i) {
    const ModelItem& item = *model.getItem(i);
    // Items without a slice are left out and do not stop the writing, since an item block must
    // name a slice.
    if (item.getSlice()) writeItemBlock(model, item, region, s);
  }
}

void writeModelBlocks(const Stack& stack, Statements& s) {
  for (int m = 0; m < stack.getNumModels(); ++m) writeModelBlock(*stack.getModel(m), s);
}

void writePoseBlocks(const Stack& stack, Statements& s) {
  for (int i = 0; i < stack.getNumPoses(); ++i) {
    const Pose& pose = *stack.getPose(i);
    s.lineEnd();
    s.keyword(StackIO::PoseKeyword).quoted(pose.getName()).end();
    s.keyword(StackIO::PoseRotationKeyword)
        .integer(pose.getXRotation())
        .integer(pose.getYRotation())
        .integer(pose.getZRotation())
        .end();
    s.keyword(StackIO::PoseShiftKeyword)
        .integer(pose.getXTranslation())
        .integer(pose.getYTranslation())
        .end();
    s.keyword(StackIO::PoseZoomKeyword).integer(pose.getZoom()).end();
    s.keyword(StackIO::AmbientLightKeyword).integer(pose.getAmbientLight()).end();
    s.keyword(StackIO::DiffuseLightKeyword).integer(pose.getDiffuseLight()).end();
    s.keyword(StackIO::SpecularLightKeyword).integer(pose.getSpecularLight()).end();
  }
}

// Runs the builder; false when the stack cannot be described, an error of the document
// (a slice without an image source, a directory that does not resolve) included.
template <class Build>
bool describe(Statements& s, Build build) {
  try {
    build();
  } catch (const Exception&) {
    // Only the library's own exceptions count as a stack that cannot be described; others, such as
    // a failed allocation, pass through. The message is dropped.
    return false;
  }
  return s.describable;
}

template <class Build>
bool putBlock(std::ostream& out, Build build) {
  Statements s;
  // The block is built completely before the stream is touched, so a refusal puts nothing into it.
  // A false result can thus mean a refusal or a stream in a failed state.
  if (!describe(s, [&] { build(s); })) return false;
  out << s.text;
  return bool(out);
}

// The plane's label: k in decimal with at least three digits.
std::string planeLabel(int k) {
  std::string label = std::to_string(k);
  // 7 becomes 007 and 42 becomes 042, while 1234 stays as it is. The size test also guards the
  // subtraction, which is unsigned and would wrap for a longer label.
  if (label.size() < 3) label.insert(0, 3 - label.size(), '0');
  return label;
}

// The plane as an 8-bit image with its calibration: each value truncated toward zero to an
// integer and kept to its low 8 bits, as the element conversion does.
template <class T>
void planeToImage(const PixelMatrix<T>& plane, Image& image) {
  const int rows = plane.getSize1(), columns = plane.getSize2();
  image.init(columns, rows, 8);
  // The image takes the calibration stored in the plane, not the one that exportVolume is given
  // for the slices.
  image.setPixelCalibration(plane.getPixelCalibration());
  for (int i = 0; i < rows; ++i) {
    const T* in = plane[i].data();
    unsigned char* out = image.getPixels()[i];
    // 300.7 becomes 300 and is stored as 44, that is 300 - 256. Values are not scaled, so a volume
    // with a wider range has to be rescaled by the caller first.
    for (int j = 0; j < columns; ++j) out[j] = convertElement<unsigned char>(in[j]);
  }
}

// What the export refuses before it writes anything.
template <class T>
void checkExport(const VoxelMatrix<T>& volume, const std::string& name, const char* where) {
  // The name becomes part of the image and description file names, so a separator in it would lead
  // to another directory.
  if (!FileInfo::isPlainName(name))
    throwError<ValueError>(where, "The stack name holds a path separator or is \".\" or \"..\"");
  // A volume without planes is accepted: no image is written and the description lists no slices.
  if (volume.getSize3() <= 0) return;
  if (volume.getSize1() <= 0 || volume.getSize2() <= 0)
    throwError<SizeError>(where, "Cannot write an image without pixels");
  if (!volume.hasVoxelData()) throwError<SizeError>(where, "This matrix holds no voxel data");
  if (!volume.hasUniformPlanes()) throwError<SizeError>(where, "A plane differs in size from the matrix");
}

template <class T>
void exportVolume(const VoxelMatrix<T>& volume, const std::string& name,
                  const std::string& imagesPath, const std::string& descriptionDirectory,
                  const PixelCalibration& calibration, float spacing, const char* where) {
  // The checks come before the first file is created. After that the images are written one by one
  // and the description last, so a description that cannot be written raises an error while the
  // images already written stay on disk.
  checkExport(volume, name, where);
  std::string folder = imagesPath;
  System::ensureDirSeparator(folder);
  Stack stack;
  Image image;
  ImageWriter imageWriter;
  for (int k = 0; k < volume.getSize3(); ++k) {
    const std::string label = planeLabel(k);
    // For the folder "img/", the name "cells" and plane 7 this gives "img/cells_007.tif".
    const std::string filename = folder + name + "_" + label + ".tif";
    planeToImage(volume[k], image);
    imageWriter.write(image, filename, true);
    // The pointer owns the slice until the stack takes it over at the end of the pass, so an
    // exception in between does not leak it.
    auto slice = std::make_unique<StackSlice>();
    slice->setName(label);
    // The back reference has to be set by hand. Without it the slice would count as first and its
    // absolute position would be 0.
    slice->setStack(&stack);
    ImageSourceFile source;
    source.setFilename(filename);
    slice->setImageSource(source);
    slice->setPixelCalibration(calibration);
    slice->setRelativePosition(spacing);
    stack.addSlice(slice.release());
  }
  stack.setName(name);
  // The same calibration as on each slice, so the slice blocks have no calibration of their own to
  // write.
  stack.setDefaultPixelCalibration(calibration);
  stack.setDefaultSliceSpacing(spacing);
  stack.setImagesPath(folder);
  // The description directory gets no separator added, unlike the images folder, so the caller
  // must pass it with one: "out/" and "cells" give "out/cells.sdf", but "out" would give
  // "outcells.sdf".
  const std::string description = descriptionDirectory + name + ".sdf";
  if (!StackWriter().write(stack, description))
    throwFileError<FileWriteError>(where, "Cannot write the stack description file", description);
}

}  // namespace

bool StackWriter::write(const Stack& stack, const std::string& filename) {
  numFatalErrors = 0;
  // Opened before the text is built, so a target that cannot be written is reported without the
  // work of describing the stack.
  FileReplacement file(filename);
  error = file.getError();
  if (!file.isOpen()) return false;
  Statements s;
  const bool describable = describe(s, [&] {
    writeHeader(stack, getFileFormatVersion(), s);
    // A temporary string passed as the directory lives only to the end of this statement, while
    // SliceBlocks keeps a reference to it. Construction and write therefore have to stay in one
    // expression.
    SliceBlocks(stack, FileInfo::dirName(filename), s).write();
    writeModelBlocks(stack, s);
    writePoseBlocks(stack, s);
  });
  if (!describable) {
    error = "The stack cannot be described";
    return false;
  }
  // Commit is reached only when the complete text was accepted and written; a stack that cannot be
  // described returns before it.
  const bool written = file.write(s.text.data(), s.text.size()) && file.commit();
  error = file.getError();
  return written;
}

bool StackWriter::writeSlices(const Stack& stack, const std::string& directory,
                              std::ostream& out) const {
  // Without a header the output does not show the stack's defaults, and slice values equal to them
  // are missing from it. A caller that assembles a file has to supply the header itself.
  return putBlock(out, [&](Statements& s) { SliceBlocks(stack, directory, s).write(); });
}

bool StackWriter::writeModels(const Stack& stack, std::ostream& out) const {
  return putBlock(out, [&](Statements& s) { writeModelBlocks(stack, s); });
}

bool StackWriter::writePoses(const Stack& stack, std::ostream& out) const {
  return putBlock(out, [&](Statements& s) { writePoseBlocks(stack, s); });
}

template <class T>
void StackWriter::saveAsStack(const VoxelMatrix<T>& volume, const std::string& name,
                              const std::string& imagesPath,
                              const std::string& descriptionDirectory,
                              const PixelCalibration& calibration, float spacing) const {
  // Shares exportVolume with saveVolumeAsStack; the two differ only in the name given in errors.
  // The description is written by a new StackWriter, so this object's format version and error
  // text play no part.
  exportVolume(volume, name, imagesPath, descriptionDirectory, calibration, spacing,
               "void StackWriter::saveAsStack(...) const");
}

template <class T>
void saveVolumeAsStack(const VoxelMatrix<T>& volume, const std::string& name,
                       const std::string& imagesPath, const std::string& descriptionDirectory,
                       const PixelCalibration& calibration, float spacing) {
  exportVolume(volume, name, imagesPath, descriptionDirectory, calibration, spacing,
               "void saveVolumeAsStack(...)");
}

#define VELLORA_SAVE_AS_STACK(T)                                                             \
  template void StackWriter::saveAsStack<T>(const VoxelMatrix<T>&, const std::string&,       \
                                            const std::string&, const std::string&,          \
                                            const PixelCalibration&, float) const;
// The template bodies are in this source file, so callers can link only against the element types
// listed here.
VELLORA_SAVE_AS_STACK(int)
VELLORA_SAVE_AS_STACK(float)
VELLORA_SAVE_AS_STACK(double)
VELLORA_SAVE_AS_STACK(long double)
#undef VELLORA_SAVE_AS_STACK

template void saveVolumeAsStack<float>(const VoxelMatrix<float>&, const std::string&,
                                       const std::string&, const std::string&,
                                       const PixelCalibration&, float);
// The free function exists for float and double alone; int and long double volumes go through the
// member function.
template void saveVolumeAsStack<double>(const VoxelMatrix<double>&, const std::string&,
                                        const std::string&, const std::string&,
                                        const PixelCalibration&, float);
