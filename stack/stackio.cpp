/*
 * Translates between keywords and their text forms and escapes text for the format. All instances
 * share one static keyword map: the first constructor fills it from the table and the last
 * destructor empties it, so lookups find nothing while no instance is alive. Export and import
 * swap the same three characters and markers in opposite directions.
 */
#include "stack/stackio.h"

std::map<StackIO::Keyword, std::vector<std::string>> StackIO::keywordMap;
int StackIO::numInstances = 0;

namespace {

// The text forms of each keyword, in keyword order; the first form is the one written.
const std::vector<std::vector<std::string>>& keywordForms() {
  // The position in this table becomes the Keyword value, so an entry added, dropped or moved here
  // needs the same change in the enum.
  static const std::vector<std::vector<std::string>> forms = {
      {"Annotation"},
      {"BeginCap"},
      {"BRILLIANCY"},
      {"CALIBRATIONCURVE"},
      {"COLOR", "K3WCOLOR"},
      {"ECORENDERING"},
      {"EndCap"},
      {"FileFormatVersion"},
      {"FILLEDIN", "K3WFILLEDIN"},
      {"FIT"},
      {"HIDDEN3D", "K3WHIDDEN3D"},
      {"IMAGE"},
      {"ImagesPath", "IMAGESPATH", "IMAGESDIR"},
      {"InvertZAxis"},
      {"AbsoluteImagesPathPolicy"},
      {"LASTSEGMENTEDSLICE"},
      {"LASTREGISTEREDSLICE"},
      {"LengthUnitScale"},
      {"MODEL", "K3WCLASS"},
      {"MODELITEM", "K3WITEM"},
      {"MODELITEMDATA", "K3WDATA"},
      {"MeshNormalSmoothing"},
      {"PIXASPECT", "ASPRATIO", "ASPECT"},
      {"PIXHEIGHT"},
      {"PIXWIDTH"},
      {"POINTSIZE", "K3WRADIUS"},
      {"POSE"},
      {"POSEROTATION"},
      {"POSESHIFT"},
      {"POSEZOOM"},
      {"AMBIENTLIGHT"},
      {"DIFFUSELIGHT"},
      {"SPECULARLIGHT"},
      {"POSITION", "DEPTH"},
      {"PRIMITIVE", "K3WPRIMITIVE"},
      {"RELPOSITION", "RELDEPTH"},
      {"RENDERINGMODE"},
      {"RESAMPLING"},
      {"ROTATE"},
      {"SAMPLE"},
      {"SAMPLECOORDS"},
      {"SAMPLEVALUE"},
      {"SHIFT"},
      {"SLICE"},
      {"SliceSize1"},
      {"SliceSize2"},
      {"STACK"},
      {"StackSlice"},
      {"STANDARDIMAGE"},
      {"THICKNESS", "K3WTHICKNESS"},
      {"TRANSPARENCY"},
      {"TriangulationTag"},
      {"MeshVertexSmoothing"},
      {"VERTEXSYMBOL"},
  };
  return forms;
}

}  // namespace

StackIO::StackIO() {
  // The old count is compared: 0 means this is the first living instance.
  if (numInstances++ == 0) buildKeywordMap();
}

StackIO::StackIO(const StackIO& other)
    : ProgressSubject(other),
      log(other.log),
      numFatalErrors(other.numFatalErrors),
      fileFormatVersion(other.fileFormatVersion) {
  // Copies count too, since each one's destructor lowers the count; uncounted, the map would be
  // emptied while an instance still lives.
  if (numInstances++ == 0) buildKeywordMap();
}

StackIO::~StackIO() {
  if (--numInstances == 0) eraseKeywordMap();
}

bool StackIO::ensureFileFormatVersion(float v) const {
  // The tolerance absorbs float rounding: version 2 passes for v = 2.000005 but not for 2.1.
  return double(fileFormatVersion) + 1e-5 >= double(v);
}

StackIO::Keyword StackIO::getKeyword(const std::string& text) {
  for (const auto& [keyword, forms] : keywordMap)
    for (const std::string& form : forms)
      if (form == text) return keyword;
  return NoKeyword;
}

std::string StackIO::getString(const Keyword& keyword) {
  // Uses find because operator[] would insert an empty entry for an unknown keyword.
  const auto entry = keywordMap.find(keyword);
  return entry == keywordMap.end() || entry->second.empty() ? std::string() : entry->second.front();
}

void StackIO::replace(std::string& text, const std::string& sought,
                      const std::string& replacement) {
  // The search resumes behind the inserted text, so replacing "a" by "aa" in "ba" gives "baa" and
  // ends.
  for (std::size_t at = text.find(sought); at != std::string::npos;
       at = text.find(sought, at + replacement.size()))
    text.replace(at, sought.size(), replacement);
}

std::string StackIO::exportString(const std::string& text) {
  std::string result(text);
  // For example, "a;b" becomes "a__SC__b".
  replace(result, ";", "__SC__");
  replace(result, "\n", "__NL__");
  replace(result, "\"", "__DQ__");
  return result;
}

std::string StackIO::importString(const std::string& text) {
  std::string result(text);
  replace(result, "__SC__", ";");
  replace(result, "__NL__", "\n");
  replace(result, "__DQ__", "\"");
  return result;
}

void StackIO::buildKeywordMap() {
  const std::vector<std::vector<std::string>>& forms = keywordForms();
  // Table entry 0, "Annotation", goes to Keyword(0), and so on.
  for (std::size_t k = 0; k < forms.size(); ++k) keywordMap[Keyword(k)] = forms[k];
}

void StackIO::eraseKeywordMap() { keywordMap.clear(); }
