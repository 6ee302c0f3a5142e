/*
 * Supplies the default values, the checked getters and the text names for a set of optional model
 * attributes. A getter hands its optional to AttributeSet::value together with a label and its own
 * signature for the error raised when the attribute is undefined. The text conversions go through
 * two tables in which a name's place is its number, so tables and enumerations must change
 * together.
 */
#include "stack/modelproperties.h"

#include "stack/enumerationnames.h"

namespace {

// The order follows MPrimitive, from PrimitivePolygon = 0 to PrimitiveRegion = 3. A fifth name
// would also change the result for an unknown text from 4 to 5.
const char* const primitiveNames[] = {"Polygon", "Polyline", "Polypoint", "Region"};
// The six entries give the 6 that toRenderingMode returns for an unknown text.
const char* const renderingModeNames[] = {"Dot",     "Curve",          "Wireframe",
                                          "Surface", "TriangularMesh", "TriangularSurface"};

}  // namespace

void ModelProperties::setDefaults() {
  geometry = PrimitivePolygon;
  renderingMode = RenderingSurface;
  surfaceOpacity = 255;
  surfaceShininess = 32;
  quadMeshWidth = 100;
  quadMeshHeight = 100;
  // Zero is a defined value here, so definesVertexSmoothing() is true after this and the getter
  // returns 0 instead of throwing.
  vertexSmoothing = 0;
  normalSmoothing = 0;
  economicRendering = false;
  // Afterwards hasBeginCapFlag() is true although the flag is false: it tells whether a value
  // exists, not what it is.
  beginCapFlag = false;
  endCapFlag = false;
}

MPrimitive ModelProperties::getGeometry() const {
  return AttributeSet::value(geometry, "Geometry",
                             "MPrimitive ModelProperties::getGeometry() const");
}

RenderingMode ModelProperties::getRenderingMode() const {
  return AttributeSet::value(renderingMode, "Rendering mode",
                             "RenderingMode ModelProperties::getRenderingMode() const");
}

float ModelProperties::getSurfaceOpacity() const {
  return AttributeSet::value(surfaceOpacity, "Surface opacity",
                             "float ModelProperties::getSurfaceOpacity() const");
}

float ModelProperties::getSurfaceShininess() const {
  return AttributeSet::value(surfaceShininess, "Surface shininess",
                             "float ModelProperties::getSurfaceShininess() const");
}

// Width and height are independent attributes, so one can be defined while the other still throws;
// test both predicates before reading both.
int ModelProperties::getQuadMeshWidth() const {
  return AttributeSet::value(quadMeshWidth, "Quad mesh width",
                             "int ModelProperties::getQuadMeshWidth() const");
}

int ModelProperties::getQuadMeshHeight() const {
  return AttributeSet::value(quadMeshHeight, "Quad mesh height",
                             "int ModelProperties::getQuadMeshHeight() const");
}

int ModelProperties::getVertexSmoothing() const {
  return AttributeSet::value(vertexSmoothing, "Vertex smoothing",
                             "int ModelProperties::getVertexSmoothing() const");
}

int ModelProperties::getNormalSmoothing() const {
  return AttributeSet::value(normalSmoothing, "Normal smoothing",
                             "int ModelProperties::getNormalSmoothing() const");
}

bool ModelProperties::getEconomicRendering() const {
  return AttributeSet::value(economicRendering, "Economic rendering",
                             "bool ModelProperties::getEconomicRendering() const");
}

bool ModelProperties::getBeginCapFlag() const {
  return AttributeSet::value(beginCapFlag, "Begin cap flag",
                             "bool ModelProperties::getBeginCapFlag() const");
}

bool ModelProperties::getEndCapFlag() const {
  return AttributeSet::value(endCapFlag, "End cap flag",
                             "bool ModelProperties::getEndCapFlag() const");
}

std::string ModelProperties::toString(MPrimitive value) {
  return enumerationName(value, primitiveNames);
}

// The argument's type selects the table: number 0 reads "Polygon" as an MPrimitive but "Dot" as a
// RenderingMode.
std::string ModelProperties::toString(RenderingMode value) {
  return enumerationName(value, renderingModeNames);
}

// "Region" gives 3, but "region" gives 4, a value outside the named primitives that callers have
// to expect.
MPrimitive ModelProperties::toPrimitive(const std::string& text) {
  return MPrimitive(enumerationValue(text, primitiveNames));
}

RenderingMode ModelProperties::toRenderingMode(const std::string& text) {
  return RenderingMode(enumerationValue(text, renderingModeNames));
}
