// The vocabulary of the stack description file: the statement keywords with every text form
// each accepts (the first is the one written), the escapes of free text and the format
// version. The keyword table is process-wide: it is built by the first StackIO constructed and
// emptied when the last one is destroyed, so the static lookups answer only while a StackIO
// is alive. Objects are created and destroyed on one thread at a time.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/progresssubject.h"

class StackIO : public ProgressSubject {
 public:
  // The numbering is shared with the host and fixed; NoKeyword stands for any other text.
  enum Keyword {
    AnnotationKeyword = 0,
    BeginCapKeyword,
    BrilliancyKeyword,
    CalibrationCurveKeyword,
    ColorKeyword,
    EcoRenderingKeyword,
    EndCapKeyword,
    FileFormatVersionKeyword,
    FilledInKeyword,
    FitKeyword,
    Hidden3DKeyword,
    ImageKeyword,
    ImagesPathKeyword,
    InvertZAxisKeyword,
    AbsoluteImagesPathPolicyKeyword,
    LastSegmentedSliceKeyword,
    LastRegisteredSliceKeyword,
    LengthUnitScaleKeyword,
    ModelKeyword,
    ModelItemKeyword,
    ModelItemDataKeyword,
    MeshNormalSmoothingKeyword,
    PixAspectKeyword,
    PixHeightKeyword,
    PixWidthKeyword,
    PointSizeKeyword,
    PoseKeyword,
    PoseRotationKeyword,
    PoseShiftKeyword,
    PoseZoomKeyword,
    AmbientLightKeyword,
    DiffuseLightKeyword,
    SpecularLightKeyword,
    PositionKeyword,
    PrimitiveKeyword,
    RelPositionKeyword,
    RenderingModeKeyword,
    ResamplingKeyword,
    RotateKeyword,
    SampleKeyword,
    SampleCoordsKeyword,
    SampleValueKeyword,
    ShiftKeyword,
    SliceKeyword,
    SliceSize1Keyword,
    SliceSize2Keyword,
    StackKeyword,
    StackSliceKeyword,
    StandardImageKeyword,
    ThicknessKeyword,
    TransparencyKeyword,
    TriangulationTagKeyword,
    MeshVertexSmoothingKeyword,
    VertexSymbolKeyword,
    NoKeyword
  };

  StackIO();
  StackIO(const StackIO& other);
  StackIO& operator=(const StackIO& other) = default;
  ~StackIO() override;

  // 1.05 at construction.
  float getFileFormatVersion() const { return fileFormatVersion; }
  void setFileFormatVersion(float version) { fileFormatVersion = version; }
  // Whether statements that exist from version v on are accepted: version + 1e-5 >= v.
  bool ensureFileFormatVersion(float v) const;

  // For a reader's use; the writer adds nothing to the log.
  const std::vector<std::string>& getLog() const { return log; }
  int getNumFatalErrors() const { return numFatalErrors; }

  // The first keyword, in keyword order, with a form equal to text byte for byte; NoKeyword
  // for any other text.
  static Keyword getKeyword(const std::string& text);
  // The written form; empty for NoKeyword and values outside the table.
  static std::string getString(const Keyword& keyword);

  // Replaces every occurrence of sought (not empty), resuming after each replacement.
  static void replace(std::string& text, const std::string& sought, const std::string& replacement);
  // What a text between the quotes of a statement cannot hold: it would end the text, the
  // statement or the line.
  static constexpr const char* unquotable = "\";\n\r";
  // ";" -> "__SC__", line feed -> "__NL__", double quote -> "__DQ__"; importString reverses.
  static std::string exportString(const std::string& text);
  static std::string importString(const std::string& text);

  // Fill (replacing entries present) and empty the process-wide table.
  static void buildKeywordMap();
  static void eraseKeywordMap();

 protected:
  std::vector<std::string> log;
  int numFatalErrors = 0;

 private:
  static std::map<Keyword, std::vector<std::string>> keywordMap;
  static int numInstances;

  float fileFormatVersion = 1.05f;
};
