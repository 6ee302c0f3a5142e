/*
 * Reads a stack description, one statement a line, into an empty Stack and stops at the first
 * statement that does not fit. For each line the Parser splits the words, picks a rule by keyword
 * and current block, converts the arguments and runs the rule's function. The block is the
 * parser's state: the functions that open slices, models, items and poses advance it, and it
 * decides what may follow. Opened objects go into the stack at once and later statements fill in
 * the latest one, so read() empties the stack when anything fails.
 */
#include "host/stackdescriptionreader.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/exception.h"
#include "core/fileformaterror.h"
#include "core/fileinfo.h"
#include "core/filereaderror.h"
#include "core/numberformat.h"
#include "core/system.h"
#include "core/throwerror.h"
#include "core/usageerror.h"
#include "imaging/image.h"
#include "imaging/imageheader.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcefile.h"
#include "imaging/imagesourcefilemosaic.h"
#include "imaging/imagesourcetiffstackplane.h"
#include "imaging/imagesourcevoxelmatrixfileplane.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/pose.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

// The place named in the errors thrown here.
const char* const readWhere = "void StackDescriptionReader::read(const std::string&, Stack&)";

// A mosaic's cells are allocated from its two counts: more tiles than this are refused.
const long long maxTiles = 65536;

// Where a statement stands; what came before decides which statements may follow.
enum Block : unsigned {
  // Each block is a bit of its own, so a rule can allow several at once and ruleFor() tests them
  // with a single "and".
  StartBlock = 1,  // before FileFormatVersion
  HeaderBlock = 2,
  GapBlock = 4,  // after ImagesPath, before the slice it introduces
  SliceBlock = 8,
  ModelBlock = 16,  // a model's attributes
  ItemBlock = 32,   // an item's attributes, up to its data
  ItemsBlock = 64,  // after an item's data
  PoseBlock = 128
};

// No statement leads back to these blocks once a model or pose is open, so all slices are known
// before the first item refers to one.
const unsigned beforeModels = HeaderBlock | GapBlock | SliceBlock;
// ItemBlock is missing because an open item must get its data first, and PoseBlock because only
// further poses may follow a pose.
const unsigned betweenModels = beforeModels | ModelBlock | ItemsBlock;

// tokenize() fills in the text and whether it was quoted; check() then sets the one value field
// that the rule's letter asks for, and the others stay zero.
struct Argument {
  std::string text;
  bool quoted = false;
  int integer = 0;
  float real = 0;
  bool flag = false;
};

class Parser;

// A statement allowed in some blocks: its arguments, one letter each (q a quoted text, w a bare
// word, i an integer, r a real number, b true or false), and what it does.
struct Rule {
  StackIO::Keyword keyword;
  unsigned blocks;
  // The length of this string is also the number of arguments: "qii" takes three.
  const char* arguments;
  // Called only after check() has accepted the arguments, so it can read them by index without
  // testing them.
  void (*apply)(Parser&);
};

// The statement at fault as a message shows it: its first line, at most 80 bytes, control
// characters as "?".
std::string shown(std::string_view statement) {
  const std::size_t limit = 80;
  std::string text(statement.substr(0, limit));
  // The cast matters for bytes above 0x7f, as in UTF-8 text: as negative chars they would count as
  // control characters.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  if (statement.size() > limit) text += "...";
  return text;
}

// The calibration in its unit with the pixel width (or else the aspect ratio) replaced and the
// pixel height derived from the two.
PixelCalibration withSize(const PixelCalibration& calibration, bool width, float value) {
  // Each call replaces one of the two values and carries the other over, so a width statement and
  // an aspect statement can come in either order.
  PixelCalibration sized;
  sized.setLengthUnit(calibration.getLengthUnit());
  sized.setPixelWidth(width ? value : calibration.getPixelWidth());
  sized.setAspectRatio(width ? calibration.getAspectRatio() : value);
  sized.compute();
  return sized;
}

// Whether the file's header reads as a TIFF file (a TIFF stack rather than a voxel matrix).
bool isTiffFile(const std::string& path) {
  // A header that cannot be read counts as "not TIFF". planeSlice() then tries the file as a voxel
  // matrix, and the error of that attempt is the one reported.
  try {
    ImageHeader header;
    ImageReader().read(header, path);
    return header.getImageFormat() == TiffFormat;
  } catch (const Exception&) {
    return false;
  }
}

class Parser {
 public:
  Parser(const std::string& filename, const std::string& text, Stack& stack, float version)
      : filename(filename),
        text(text),
        stack(stack),
        version(version),
        descriptionFolder(absoluteFolder(FileInfo::dirName(filename))) {}

  void run() {
    while (nextLine()) {
      // Only a line without any character is skipped; one made of blanks goes on to tokenize(),
      // which refuses it for having no keyword.
      if (line.empty()) continue;
      // Kept apart from line because item data read further lines: a fault in them is reported
      // with the number of the line reached and the text of the statement that began them.
      statementLine = line;
      statement();
    }
    // A mosaic at the end of the file has no later statement to place its tiles.
    placeTiles();
    // Reached by an empty file or one of empty lines only; any other beginning is refused in
    // ruleFor().
    if (block == StartBlock) refuseAt(1, "", "the file does not begin with FileFormatVersion");
    // The item's own line is quoted, since by now the reader stands at the end of the file. A file
    // that ends inside the data is refused in readItemData() instead.
    if (block == ItemBlock) refuseAt(itemLineNumber, itemLine, "the item has no MODELITEMDATA");
  }

 private:
  static std::string absoluteFolder(const std::string& folder) {
    if (FileInfo::isAbsolutePath(folder)) return folder;
    // Made absolute once, when the parser is built: with "/work" as the current directory, "data/"
    // becomes "/work/data/", and an empty folder becomes "/work/".
    std::string current = std::filesystem::current_path().string();
    System::ensureDirSeparator(current);
    return current + folder;
  }

  // Lines end at "\n" alone. A carriage return before it stays in the line, so a ";" followed by
  // one is refused as having text after it. A "\n" at the very end of the file does not start
  // another line.
  bool nextLine() {
    if (next >= text.size()) return false;
    std::size_t end = text.find('\n', next);
    if (end == std::string::npos) end = text.size();
    line = std::string_view(text).substr(next, end - next);
    next = end + 1;
    ++lineNumber;
    return true;
  }

  [[noreturn]] void refuseAt(int number, std::string_view statement,
                             const std::string& fault) const {
    throwFileError<FileFormatError>(
        readWhere,
        "line " + std::to_string(number) + ": " + fault + " in \"" + shown(statement) + "\"",
        filename);
  }
  [[noreturn]] void refuse(const std::string& fault) const {
    refuseAt(lineNumber, statementLine, fault);
  }

  void statement() {
    tokenize();
    // Any statement other than a further tile closes the mosaic. This comes before the rule runs
    // because the rule may ask the slice's image source for its size, which needs the mosaic in
    // place.
    if (tiles && keyword != StackIO::ImageKeyword) placeTiles();
    const Rule& rule = ruleFor();
    check(rule);
    rule.apply(*this);
  }

  // The keyword, then arguments after blanks, then ";" ending the line or the line end.
  void tokenize() {
    arguments.clear();
    terminated = false;
    std::size_t at = 0;
    // Reads line[at], so each use must first test that at lies within the line.
    auto delimiter = [&] { return line[at] == ' ' || line[at] == ';' || line[at] == '"'; };
    while (at < line.size() && !delimiter()) ++at;
    if (at == 0) refuse("no keyword");
    keyword = StackIO::getKeyword(std::string(line.substr(0, at)));
    if (keyword == StackIO::NoKeyword) refuse("unknown keyword");
    while (at < line.size()) {
      if (line[at] == ';') {
        if (at + 1 != line.size()) refuse("text after \";\"");
        terminated = true;
        return;
      }
      // Also refuses a quote right after a word and two quoted texts without a blank between them,
      // such as "a""b".
      if (line[at] != ' ') refuse("no blank before an argument");
      while (at < line.size() && line[at] == ' ') ++at;
      // Blanks before ";" or the line end introduce no argument; the loop then ends or handles the
      // ";".
      if (at == line.size() || line[at] == ';') continue;
      Argument& argument = arguments.emplace_back();
      if (line[at] == '"') {
        // There is no escape for a quote: the next one closes the text. Two quotes in a row give
        // an empty text, which still counts as an argument.
        const std::size_t close = line.find('"', at + 1);
        if (close == std::string_view::npos) refuse("unterminated quote");
        argument.text = line.substr(at + 1, close - at - 1);
        argument.quoted = true;
        at = close + 1;
        // What the writer cannot quote.
        if (argument.text.find_first_of(StackIO::unquotable) != std::string::npos)
          refuse("a quoted text holds \";\" or a carriage return");
      } else {
        const std::size_t start = at;
        while (at < line.size() && !delimiter()) ++at;
        // A tab does not separate words, so it would end up inside one; the test below refuses it.
        argument.text = line.substr(start, at - start);
        if (argument.text.find_first_of("\t\v\f\r") != std::string::npos)
          refuse("a word holds a tab, a form feed or a carriage return");
      }
    }
  }

  // The rule of the keyword in this block, preferring one that takes as many arguments.
  const Rule& ruleFor() const {
    // A keyword may have several rules in one block. SliceKeyword with three arguments first fits
    // "qq" and is then moved to "qii"; with one argument neither count matches, the first rule
    // stays, and check() reports that it takes 2 arguments.
    const Rule* fit = nullptr;
    // Tells a keyword that no rule handles from one that merely stands in the wrong block.
    bool known = false;
    for (const Rule& rule : rules()) {
      if (rule.keyword != keyword) continue;
      known = true;
      if (!(rule.blocks & block)) continue;
      if (!fit || (std::strlen(fit->arguments) != arguments.size() &&
                   std::strlen(rule.arguments) == arguments.size()))
        fit = &rule;
    }
    if (!known) refuse("keyword not supported");
    if (block == StartBlock && !fit) refuse("the file does not begin with FileFormatVersion");
    if (!fit) refuse("statement out of place");
    return *fit;
  }

  void check(const Rule& rule) {
    // These three statements end with their line. For the item data the ";" comes later, after the
    // points or runs.
    const bool endsAtLineEnd = keyword == StackIO::MeshVertexSmoothingKeyword ||
                               keyword == StackIO::MeshNormalSmoothingKeyword ||
                               keyword == StackIO::ModelItemDataKeyword;
    if (endsAtLineEnd && terminated) refuse("\";\" after a statement that ends at the line end");
    if (!endsAtLineEnd && !terminated) refuse("missing \";\" at the line end");
    const std::size_t count = std::strlen(rule.arguments);
    // The count is settled first, so that the loop below and the rule's function find an argument
    // for every letter.
    if (arguments.size() != count)
      refuse("the statement takes " + std::to_string(count) +
             (count == 1 ? " argument" : " arguments"));
    for (std::size_t k = 0; k < count; ++k)
      if (!convert(arguments[k], rule.arguments[k]))
        refuse("argument " + std::to_string(k + 1) + " is not " + kindName(rule.arguments[k]));
  }

  static bool convert(Argument& a, char kind) {
    if (kind == 'q') return a.quoted;
    // A number or flag in quotes is refused: the quotes make it a text.
    if (a.quoted) return false;
    bool inRange = true;
    switch (kind) {
      case 'i':
        // The whole word must be used up: for "12x" the number ends after 2 of 3 characters, so it
        // is no integer.
        return parseNumber(a.text.c_str(), a.integer, inRange) == a.text.size() && inRange;
      case 'r':
        // Unlike for integers, the range result is not looked at here; calibrationValue() makes
        // its own test for finite values.
        return parseNumber(a.text.c_str(), a.real, inRange) == a.text.size();
      case 'b':
        a.flag = a.text == "true";
        return a.flag || a.text == "false";
      default:
        return true;
    }
  }

  // Must keep step with convert(): a letter without a case in either is taken as a bare word.
  static std::string kindName(char kind) {
    switch (kind) {
      case 'q':
        return "a quoted text";
      case 'i':
        return "an integer";
      case 'r':
        return "a real number";
      case 'b':
        return "true or false";
      default:
        return "a bare word";
    }
  }

  // These accessors rely on check(): the index must lie within the rule's letters, and a value
  // read as another kind than its letter would just be the default.
  const std::string& textAt(int k) const { return arguments[k].text; }
  int integer(int k) const { return arguments[k].integer; }
  float real(int k) const { return arguments[k].real; }
  bool flag(int k) const { return arguments[k].flag; }

  static const std::vector<Rule>& rules();

  void checkVersion() {
    // Written so that a version that is not a number fails too.
    if (!(std::fabs(double(real(0)) - double(version)) <= 1e-5))
      refuse("unsupported format version (this host reads " +
             formatNumber(double(version), 2, false, RealNotation::Fixed) + ")");
    // The only way out of StartBlock. As the version rule holds in that block alone, a second
    // version statement is out of place.
    block = HeaderBlock;
  }

  void setLengthUnit() {
    LengthUnit unit;
    unit.setScale(integer(0));
    stack.setLengthUnit(unit);
  }

  // Images: the directory in force and the files it holds.

  void setImagesPath() {
    // Kept as written and resolved on use by imagesDirectory(). The path policy it depends on is a
    // header statement, so it is settled before any slice looks for its file.
    imagesPath = textAt(0);
    System::ensureDirSeparator(imagesPath);
    // Header and slice statements are both out of place from here until a slice opens, so none can
    // be applied to the slice before the path.
    block = GapBlock;
  }

  // A relative path counts from the description file's folder, not from the current directory:
  // "img" with the folder "/data/" gives "/data/img/". Under the absolute policy the path is used
  // unchanged.
  std::string imagesDirectory() const {
    if (stack.getAbsoluteImagesPathPolicy() || FileInfo::isAbsolutePath(imagesPath))
      return imagesPath;
    return descriptionFolder + imagesPath;
  }

  std::string existingImage(const std::string& name) const {
    // A name with a folder in it could lead out of the images directory.
    if (!FileInfo::isPlainName(name)) refuse("the image name is not a file name");
    const std::string path = imagesDirectory() + name;
    // With an error code the test returns false instead of throwing, so a path that cannot be
    // examined gets the same refusal as a missing file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) refuse("no image file " + path);
    return path;
  }

  // Names the file to an image source, which reads its header; the errors become the refusal
  // of the statement.
  template <class Name>
  void readHeader(const std::string& path, Name name) const {
    // As a refusal the error gains the statement's line number, and read() enters it in its log,
    // which it does for FileFormatError only.
    try {
      name();
    } catch (const Exception& error) {
      refuse("image file " + path + ": " + error.getWhat());
    }
  }

  void openSlice() {
    // The stack keeps the directory in force at the first slice; later ImagesPath statements
    // affect only where the following files are looked for.
    if (stack.getNumSlices() == 0) stack.setImagesPath(imagesDirectory());
    auto* opened = new StackSlice;
    opened->setName(textAt(0));
    opened->setStack(&stack);
    // The default is complete here, because header statements cannot follow the first slice; the
    // slice's own calibration statements then modify this value.
    opened->setPixelCalibration(stack.getDefaultPixelCalibration());
    // From here the stack holds the slice, and a refusal later in the statement leaves it to
    // empty().
    stack.addSlice(opened);
    slice = opened;
    block = SliceBlock;
  }

  void fileSlice() {
    // The file's existence is tested before the slice opens, in the block where the statement
    // stands.
    const std::string path = existingImage(textAt(1));
    openSlice();
    ImageSourceFile source;
    readHeader(path, [&] { source.setFilename(path); });
    slice->setImageSource(source);
  }

  void mosaicSlice() {
    const int rows = integer(1), columns = integer(2);
    // The product is taken in 64 bits: 65536 x 65536 is 4294967296, which an int cannot hold.
    if (rows < 1 || columns < 1 || (long long)rows * columns > maxTiles)
      refuse("a mosaic has 1 to " + std::to_string(maxTiles) + " tiles");
    openSlice();
    // The parser keeps the mosaic while its tiles are read; the slice gets it as its source in
    // placeTiles().
    tiles = std::make_unique<ImageSourceFileMosaic>(rows, columns);
  }

  void tile() {
    // The rule allows a tile in the block of any slice, so a tile after a slice that is not a
    // mosaic is caught here, as is one after the mosaic has been closed.
    if (!tiles) refuse("statement out of place");
    // The file counts rows and columns from 1 and the mosaic from 0: "1 1" names cell (0, 0).
    const int row = integer(0), column = integer(1);
    if (row < 1 || row > tiles->getRows() || column < 1 || column > tiles->getCols())
      refuse("the tile lies outside the mosaic");
    const std::string path = existingImage(textAt(2));
    readHeader(path, [&] { tiles->setFilename(row - 1, column - 1, path); });
  }

  // The mosaic becomes the slice's source once its tiles are read.
  void placeTiles() {
    if (!tiles) return;
    slice->setImageSource(*tiles);
    // Clearing the pointer makes later calls do nothing and ends the acceptance of tiles.
    tiles.reset();
  }

  // A page of a TIFF stack, or else a plane of a voxel matrix file.
  void planeSlice() {
    const std::string path = existingImage(textAt(1));
    const int plane = integer(2);
    openSlice();
    if (isTiffFile(path)) {
      ImageSourceTiffStackPlane page;
      readHeader(path, [&] { page.setTiffStackFilename(path); });
      // Pages count from 0, so a stack of 5 pages takes 0 to 4. The count is known only once the
      // header has been read, hence the test after it.
      if (plane < 0 || plane >= page.getNumImages()) refuse("the file has no such page");
      page.setPlane(plane);
      slice->setImageSource(page);
      return;
    }
    ImageSourceVoxelMatrixFilePlane source;
    readHeader(path, [&] { source.setVoxelMatrixFilename(path); });
    if (plane < 0 || plane >= source.getNumPlanes()) refuse("the file has no such plane");
    source.setPlane(plane);
    slice->setImageSource(source);
  }

  // The size in the file is only compared with that of the image and is not stored: the image
  // source is what counts.
  void checkSize(int size, const char* what) const {
    if (integer(0) != size) refuse("the image has " + std::to_string(size) + " " + what);
  }

  // The pixel width or aspect ratio stated, refused unless positive and finite.
  float calibrationValue(bool width) const {
    const float value = real(0);
    if (!(std::isfinite(value) && value > 0))
      refuse(std::string(width ? "the pixel width" : "the aspect ratio") +
             " is not a positive finite number");
    return value;
  }

  void setSliceCalibration(bool width) {
    slice->setPixelCalibration(
        withSize(slice->getPixelCalibration(), width, calibrationValue(width)));
  }

  void setDefaultCalibration(bool width) {
    stack.setDefaultPixelCalibration(
        withSize(stack.getDefaultPixelCalibration(), width, calibrationValue(width)));
  }

  void setRotation() {
    // The registration is read, changed and set as a whole, so that a rotation and a shift keep
    // each other's values.
    Registration registration = slice->getRegistration();
    registration.setRotationAngle(real(0));
    slice->setRegistration(registration);
  }

  void setShift() {
    Registration registration = slice->getRegistration();
    registration.setHorShift(integer(0));
    registration.setVerShift(integer(1));
    slice->setRegistration(registration);
  }

  // Models, items and poses.

  void openModel() {
    auto* opened = new Model;
    opened->setName(textAt(0));
    opened->setProperties(ModelProperties());
    opened->setItemProperties(ModelItemProperties());
    stack.addModel(opened);
    model = opened;
    block = ModelBlock;
  }

  ModelProperties& modelProperties() { return model->getProperties(); }
  // The model's default item properties, or an item's own.
  ModelItemProperties& itemProperties() {
    // The same statements serve both. After an item's data the block is ItemsBlock, where they are
    // out of place, so a late attribute cannot fall through to the model's defaults.
    return block == ItemBlock ? item->getProperties() : model->getItemProperties();
  }

  void setColor() {
    Vector<int> color(3);
    for (int k = 0; k < 3; ++k) color[k] = integer(k);
    itemProperties().setColor(color);
  }

  // The enumeration value that the word names; the text conversions give a value beyond the
  // last for any other word.
  template <class Enumeration>
  Enumeration enumerated(Enumeration (*toValue)(const std::string&), Enumeration last,
                         const char* what) const {
    // The test relies on the order of the enumeration: if a value is added at its end, the last
    // one passed in the rule table must change too.
    const Enumeration value = toValue(textAt(0));
    if (value > last) refuse(std::string("unknown ") + what);
    return value;
  }

  void openItem() {
    // An item belongs to the model whose block it stands in, and the name only confirms that.
    // Looking the name up among the stack's models merely chooses the message.
    if (textAt(0) != model->getName())
      refuse(stack.findModel(textAt(0)) < 0 ? "no such model"
                                            : "the item stands in another model's block");
    const int index = stack.findSlice(textAt(1));
    if (index < 0) refuse("no such slice");
    auto* opened = new ModelItem;
    // attach() takes no arguments, so the model and the slice must be set before it.
    opened->setModel(model);
    opened->setSlice(stack.getSlice(index));
    opened->attach();
    item = opened;
    // Remembered for run(), which reports an item left without data only at the end of the file.
    itemLine = line;
    itemLineNumber = lineNumber;
    block = ItemBlock;
  }

  void setTriangulationTag() {
    if (textAt(0) == "Begin")
      item->setTriangulationTag(BeginContourTag);
    else if (textAt(0) == "End")
      item->setTriangulationTag(EndContourTag);
    else
      refuse("unknown triangulation tag");
  }

  // The lines after MODELITEMDATA up to ";": points " x,y", or runs " row,column,length" for a
  // region model.
  void readItemData() {
    const ModelProperties& p = model->getProperties();
    // The geometry is final by now, since a model's own attributes cannot follow its first item. A
    // model that states no geometry has its data read as points.
    const bool region = p.definesGeometry() && p.getGeometry() == PrimitiveRegion;
    values.clear();
    regionPixels = 0;
    // The data start on the line after the keyword. An empty line is an error here, though it is
    // skipped between statements.
    do {
      if (!nextLine() || line.empty()) refuse("the item data end without \";\"");
    } while (!dataLine(region ? 3 : 2));
    // A region gets its set of runs even when there are none, whereas an item without points keeps
    // the vertices it was created with.
    if (region) {
      item->setRLEItemSet(regionRuns());
    } else if (!values.empty()) {
      // The values are a flat list of pairs: six numbers make three vertices.
      const int n = int(values.size() / 2);
      Vertices<int> vertices(2, n, 0, 20);
      for (int k = 0; k < n; ++k) {
        vertices[k][0] = values[2 * k];
        vertices[k][1] = values[2 * k + 1];
      }
      item->setVertices(vertices);
    }
    block = ItemsBlock;
  }

  // The runs read, in the set's order: the set holds them as written.
  RLEItemSet regionRuns() const {
    RLEItemSet runs;
    RLEItem run;
    // Three values a run, row first: "4,10,3" starts at row 4, column 10 and covers 3 pixels.
    for (std::size_t k = 0; k < values.size(); k += 3) {
      run.setOrigin(values[k], values[k + 1]);
      run.setLength(values[k + 2]);
      runs.add(run);
    }
    return runs;
  }

  // The run just read lies inside the slice's image, after the run before it and apart from
  // it, and the region stays within the pixel count of an image.
  void checkRun() {
    // Index of the newest run, whose three values dataLine() has just appended; the run before it,
    // if there is one, starts at k - 3.
    const std::size_t k = values.size() - 3;
    // Widened so that begin + length cannot overflow, even for the largest integers that a file
    // can state.
    const long long row = values[k], begin = values[k + 1], length = values[k + 2];
    if (length < 1) refuse("a run of no pixel");
    const ImageSource& image = item->getSlice()->getImageSource();
    // The end may equal the width: in an image 100 pixels wide, column 98 with length 2 fits, and
    // length 3 does not.
    if (row < 0 || row >= image.getSize1() || begin < 0 || begin + length > image.getSize2())
      refuse("a run outside the slice's image of " + std::to_string(image.getSize2()) + " x " +
             std::to_string(image.getSize1()) + " pixels");
    // Runs that touch are refused as well: after "4,10,3", which covers columns 10 to 12, the next
    // run on row 4 must begin at 14 or later.
    if (k > 0 && (row < values[k - 3] ||
                  (row == values[k - 3] && begin <= (long long)values[k - 2] + values[k - 1])))
      refuse("a run not after the one before it and apart from it");
    // Added up over all lines of the item; readItemData() sets it back to 0.
    regionPixels += length;
    if (regionPixels > Image::maxPixels)
      refuse("a region of more than " + std::to_string(Image::maxPixels) + " pixels");
  }

  // One line of data; true when ";" ends it.
  bool dataLine(int fields) {
    const char* const fault = fields == 3 ? "a run is not row,column,length" : "a point is not x,y";
    std::size_t at = 0;
    // Exactly one blank stands before each point or run, as a second one would meet dataNumber().
    // The ";" may end a line of data, as in " 1,2 3,4;", or stand alone.
    while (at < line.size()) {
      if (line[at] == ';') {
        if (at + 1 != line.size()) refuse("text after \";\"");
        return true;
      }
      if (line[at++] != ' ') refuse(fault);
      for (int f = 0; f < fields; ++f) {
        // The test also steps over the comma, and the length is checked first so that it does not
        // read past the line.
        if (f > 0 && (at >= line.size() || line[at++] != ',')) refuse(fault);
        values.push_back(dataNumber(at, fault));
      }
      if (fields == 3) checkRun();
    }
    return false;
  }

  int dataNumber(std::size_t& at, const char* fault) const {
    // The first character is tested here, so that a blank or a plus sign is refused whatever
    // parseNumber() would accept.
    if (at >= line.size() ||
        (line[at] != '-' && !std::isdigit(static_cast<unsigned char>(line[at]))))
      refuse(fault);
    int value = 0;
    bool inRange = true;
    // The view is not terminated itself, but the character after a line is either "\n" or the NUL
    // that ends the string, and a number stops at both.
    const std::size_t read = parseNumber(line.data() + at, value, inRange);
    if (read == 0 || !inRange) refuse(fault);
    at += read;
    return value;
  }

  void openPose() {
    auto* opened = new Pose;
    opened->setName(textAt(0));
    opened->setStack(&stack);
    opened->attach();
    pose = opened;
    block = PoseBlock;
  }

  const std::string& filename;
  // Held by reference, and the line views below point into it, so the text must outlive the parser
  // and stay unchanged.
  const std::string& text;
  Stack& stack;
  const float version;
  const std::string descriptionFolder;

  std::size_t next = 0;
  int lineNumber = 0;
  std::string_view line;
  std::string_view statementLine;
  StackIO::Keyword keyword = StackIO::NoKeyword;
  std::vector<Argument> arguments;
  bool terminated = false;

  Block block = StartBlock;
  std::string imagesPath;
  // This pointer and those to the model, item and pose mark the latest one opened, which the
  // attribute statements change; the parser does not delete them.
  StackSlice* slice = nullptr;
  std::unique_ptr<ImageSourceFileMosaic> tiles;
  Model* model = nullptr;
  ModelItem* item = nullptr;
  std::string_view itemLine;
  int itemLineNumber = 0;
  std::vector<int> values;
  long long regionPixels = 0;
  Pose* pose = nullptr;
};

// The accepted statements in one table, built on the first call. A keyword with different meanings
// has a row for each, as PixAspectKeyword does for the header's default and for a slice. The
// lambdas are written inside a member function and may therefore use the parser's private members.
const std::vector<Rule>& Parser::rules() {
  using K = StackIO::Keyword;
  // Statements for both a model's defaults and a single item; itemProperties() chooses between
  // them by the block.
  const unsigned attributes = ModelBlock | ItemBlock;
  static const std::vector<Rule> table = {
      {K::FileFormatVersionKeyword, StartBlock, "r", [](Parser& p) { p.checkVersion(); }},
      {K::StackKeyword, HeaderBlock, "q", [](Parser& p) { p.stack.setName(p.textAt(0)); }},
      {K::LengthUnitScaleKeyword, HeaderBlock, "i", [](Parser& p) { p.setLengthUnit(); }},
      {K::PixAspectKeyword, HeaderBlock, "r", [](Parser& p) { p.setDefaultCalibration(false); }},
      {K::PixWidthKeyword, HeaderBlock, "r", [](Parser& p) { p.setDefaultCalibration(true); }},
      {K::RelPositionKeyword, HeaderBlock, "r",
       [](Parser& p) { p.stack.setDefaultRelativePosition(p.real(0)); }},
      {K::LastSegmentedSliceKeyword, HeaderBlock, "q",
       [](Parser& p) { p.stack.setLastSegmentedSlice(p.textAt(0)); }},
      {K::LastRegisteredSliceKeyword, HeaderBlock, "q",
       [](Parser& p) { p.stack.setLastRegisteredSlice(p.textAt(0)); }},
      {K::AnnotationKeyword, HeaderBlock, "q",
       [](Parser& p) { p.stack.setAnnotation(StackIO::importString(p.textAt(0))); }},
      {K::AbsoluteImagesPathPolicyKeyword, HeaderBlock, "b",
       [](Parser& p) { p.stack.setAbsoluteImagesPathPolicy(p.flag(0)); }},
      {K::InvertZAxisKeyword, HeaderBlock, "b",
       [](Parser& p) { p.stack.setInvertedZAxis(p.flag(0)); }},

      {K::ImagesPathKeyword, beforeModels, "q", [](Parser& p) { p.setImagesPath(); }},
      {K::SliceKeyword, beforeModels, "qq", [](Parser& p) { p.fileSlice(); }},
      {K::SliceKeyword, beforeModels, "qii", [](Parser& p) { p.mosaicSlice(); }},
      {K::StackSliceKeyword, beforeModels, "qqi", [](Parser& p) { p.planeSlice(); }},
      {K::ImageKeyword, SliceBlock, "iiw", [](Parser& p) { p.tile(); }},
      {K::SliceSize1Keyword, SliceBlock, "i",
       [](Parser& p) { p.checkSize(p.slice->getImageSource().getSize1(), "rows"); }},
      {K::SliceSize2Keyword, SliceBlock, "i",
       [](Parser& p) { p.checkSize(p.slice->getImageSource().getSize2(), "columns"); }},
      {K::RelPositionKeyword, SliceBlock, "r",
       [](Parser& p) { p.slice->setRelativePosition(p.real(0)); }},
      {K::PositionKeyword, SliceBlock, "r",
       [](Parser& p) { p.slice->setAbsolutePosition(p.real(0)); }},
      {K::PixAspectKeyword, SliceBlock, "r", [](Parser& p) { p.setSliceCalibration(false); }},
      {K::PixWidthKeyword, SliceBlock, "r", [](Parser& p) { p.setSliceCalibration(true); }},
      {K::RotateKeyword, SliceBlock, "r", [](Parser& p) { p.setRotation(); }},
      {K::ShiftKeyword, SliceBlock, "ii", [](Parser& p) { p.setShift(); }},
      {K::AnnotationKeyword, SliceBlock, "q",
       [](Parser& p) { p.slice->setAnnotation(StackIO::importString(p.textAt(0))); }},

      {K::ModelKeyword, betweenModels, "q", [](Parser& p) { p.openModel(); }},
      {K::BrilliancyKeyword, ModelBlock, "r",
       [](Parser& p) { p.modelProperties().setSurfaceShininess(p.real(0)); }},
      {K::ColorKeyword, attributes, "iii", [](Parser& p) { p.setColor(); }},
      {K::EcoRenderingKeyword, ModelBlock, "b",
       [](Parser& p) { p.modelProperties().setEconomicRendering(p.flag(0)); }},
      {K::FilledInKeyword, attributes, "b",
       [](Parser& p) { p.itemProperties().setVertexSymbolFilling(p.flag(0)); }},
      {K::Hidden3DKeyword, attributes, "b",
       [](Parser& p) { p.itemProperties().setRenderingVisibility(!p.flag(0)); }},
      {K::PointSizeKeyword, attributes, "r",
       [](Parser& p) { p.itemProperties().setPointSize(p.real(0)); }},
      {K::PrimitiveKeyword, ModelBlock, "w",
       [](Parser& p) {
         // Words beyond the value given as the last are refused by enumerated() before the setter
         // is called.
         p.modelProperties().setGeometry(
             p.enumerated(&ModelProperties::toPrimitive, PrimitiveRegion, "geometry"));
       }},
      {K::RenderingModeKeyword, ModelBlock, "w",
       [](Parser& p) {
         p.modelProperties().setRenderingMode(p.enumerated(
             &ModelProperties::toRenderingMode, RenderingTriangularSurface, "rendering mode"));
       }},
      {K::ResamplingKeyword, ModelBlock, "ii",
       [](Parser& p) {
         p.modelProperties().setQuadMeshWidth(p.integer(0));
         p.modelProperties().setQuadMeshHeight(p.integer(1));
       }},
      {K::MeshVertexSmoothingKeyword, ModelBlock, "i",
       [](Parser& p) { p.modelProperties().setVertexSmoothing(p.integer(0)); }},
      {K::MeshNormalSmoothingKeyword, ModelBlock, "i",
       [](Parser& p) { p.modelProperties().setNormalSmoothing(p.integer(0)); }},
      {K::ThicknessKeyword, attributes, "r",
       [](Parser& p) { p.itemProperties().setLineWidth(p.real(0)); }},
      {K::TransparencyKeyword, ModelBlock, "r",
       [](Parser& p) { p.modelProperties().setSurfaceOpacity(p.real(0)); }},
      {K::VertexSymbolKeyword, attributes, "w",
       [](Parser& p) {
         p.itemProperties().setVertexSymbol(p.enumerated(&ModelItemProperties::toVertexSymbol,
                                                         SymbolTetrahedron, "vertex symbol"));
       }},
      {K::BeginCapKeyword, ModelBlock, "b",
       [](Parser& p) { p.modelProperties().setBeginCapFlag(p.flag(0)); }},
      {K::EndCapKeyword, ModelBlock, "b",
       [](Parser& p) { p.modelProperties().setEndCapFlag(p.flag(0)); }},
      {K::ModelItemKeyword, ModelBlock | ItemsBlock, "qq", [](Parser& p) { p.openItem(); }},
      {K::TriangulationTagKeyword, ItemBlock, "w", [](Parser& p) { p.setTriangulationTag(); }},
      {K::ModelItemDataKeyword, ItemBlock, "", [](Parser& p) { p.readItemData(); }},

      {K::PoseKeyword, betweenModels | PoseBlock, "q", [](Parser& p) { p.openPose(); }},
      {K::PoseRotationKeyword, PoseBlock, "iii",
       [](Parser& p) {
         p.pose->setXRotation(p.integer(0));
         p.pose->setYRotation(p.integer(1));
         p.pose->setZRotation(p.integer(2));
       }},
      {K::PoseShiftKeyword, PoseBlock, "ii",
       [](Parser& p) {
         p.pose->setXTranslation(p.integer(0));
         p.pose->setYTranslation(p.integer(1));
       }},
      {K::PoseZoomKeyword, PoseBlock, "i", [](Parser& p) { p.pose->setZoom(p.integer(0)); }},
      {K::AmbientLightKeyword, PoseBlock, "i",
       [](Parser& p) { p.pose->setAmbientLight(p.integer(0)); }},
      {K::DiffuseLightKeyword, PoseBlock, "i",
       [](Parser& p) { p.pose->setDiffuseLight(p.integer(0)); }},
      {K::SpecularLightKeyword, PoseBlock, "i",
       [](Parser& p) { p.pose->setSpecularLight(p.integer(0)); }},
  };
  return table;
}

std::string fileText(const std::string& filename) {
  // Binary mode hands the line ends to the parser unchanged on every platform.
  std::ifstream in(filename, std::ios::binary);
  if (!in) throwFileError<FileReadError>(readWhere, "Cannot open file for reading", filename);
  std::ostringstream content;
  // For an empty file this sets the stream's fail bit, but str() still returns an empty text,
  // which the parser then refuses.
  content << in.rdbuf();
  return content.str();
}

// Deletes what a refused file left in the stack.
void empty(Stack& stack) {
  stack.clear();
  // Poses are removed apart from clear(). The first is taken each time as the list shrinks, and it
  // leaves the stack before it is deleted, so the stack holds no dangling pointer.
  while (stack.getNumPoses() > 0) {
    Pose* pose = stack.getPose(0);
    stack.removePose(0);
    delete pose;
  }
}

}  // namespace

void StackDescriptionReader::read(const std::string& filename, Stack& stack) {
  // A failed read empties the whole stack, which would destroy anything the caller had put there
  // before.
  if (stack.getNumSlices() > 0 || stack.getNumModels() > 0 || stack.getNumCalibration() > 0 ||
      stack.getNumPoses() > 0)
    throwError<UsageError>(readWhere, "The stack to read into is not empty");
  log.clear();
  numFatalErrors = 0;
  // Outside the try block, because a file that cannot be opened has put nothing into the stack.
  const std::string text = fileText(filename);
  try {
    Parser(filename, text, stack, getFileFormatVersion()).run();
  } catch (const FileFormatError& refusal) {
    // Only refusals of the file's content are logged and counted. Other exceptions also empty the
    // stack, but pass on without an entry.
    log.push_back(refusal.getWhat());
    ++numFatalErrors;
    empty(stack);
    throw;
  } catch (...) {
    empty(stack);
    throw;
  }
}
