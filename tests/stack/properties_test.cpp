/*
 * Checks the two attribute sets, ModelProperties and ModelItemProperties, in which each attribute
 * is either undefined or holds a value. Setters define an attribute and the getters tested throw
 * while it is undefined. Comparison, assignment, update, intersection, difference and completion
 * all work on that state as well as on the values. The names used for the enumerations and the
 * printed form of the item set are tested too.
 */
#include <cmath>
#include <functional>
#include <sstream>

#include "stack/modelitemproperties.h"
#include "stack/modelproperties.h"
#include "tests/common/testing.h"

namespace {

// The vector's length is the number of components given, which lets cases compare colours of three
// and four components.
Vector<int> colour(std::initializer_list<int> components) {
  return Vector<int>(std::vector<int>(components));
}

}  // namespace

TEST(ModelProperties, NewSetDefinesNothingAndEqualsAnotherNewSet) {
  const ModelProperties a, b;
  EXPECT_FALSE(a.definesGeometry());
  EXPECT_FALSE(a.definesRenderingMode());
  EXPECT_FALSE(a.definesEconomicRendering());
  EXPECT_FALSE(a.hasBeginCapFlag());
  EXPECT_FALSE(a.hasEndCapFlag());
  // Attributes undefined on both sides count as equal.
  EXPECT_TRUE(a == b);
}

TEST(ModelProperties, DefaultsDefineAllElevenAttributes) {
  ModelProperties p;
  // The getters fail on an undefined attribute, so each comparison below also shows that the
  // attribute was defined.
  p.setDefaults();
  EXPECT_EQ(p.getGeometry(), PrimitivePolygon);
  EXPECT_EQ(p.getRenderingMode(), RenderingSurface);
  EXPECT_EQ(p.getSurfaceOpacity(), 255);
  EXPECT_EQ(p.getSurfaceShininess(), 32);
  EXPECT_EQ(p.getQuadMeshWidth(), 100);
  EXPECT_EQ(p.getQuadMeshHeight(), 100);
  EXPECT_EQ(p.getVertexSmoothing(), 0);
  EXPECT_EQ(p.getNormalSmoothing(), 0);
  EXPECT_FALSE(p.getEconomicRendering());
  EXPECT_FALSE(p.getBeginCapFlag());
  EXPECT_FALSE(p.getEndCapFlag());
}

TEST(ModelProperties, UndefinedGettersThrowProgramError) {
  const ModelProperties p;
  // Pairs a getter with the message and the full signature its error must carry. The calls capture
  // the property set by reference, so it has to be declared before the table and outlive it.
  struct Case {
    std::function<void()> call;
    const char* what;
    const char* where;
  };
  const Case cases[] = {
      {[&] { p.getBeginCapFlag(); }, "Begin cap flag: undefined attribute",
       "bool ModelProperties::getBeginCapFlag() const"},
      {[&] { p.getEndCapFlag(); }, "End cap flag: undefined attribute",
       "bool ModelProperties::getEndCapFlag() const"},
      {[&] { p.getGeometry(); }, "Geometry: undefined attribute",
       "MPrimitive ModelProperties::getGeometry() const"},
      {[&] { p.getRenderingMode(); }, "Rendering mode: undefined attribute",
       "RenderingMode ModelProperties::getRenderingMode() const"},
      {[&] { p.getSurfaceOpacity(); }, "Surface opacity: undefined attribute",
       "float ModelProperties::getSurfaceOpacity() const"},
      {[&] { p.getNormalSmoothing(); }, "Normal smoothing: undefined attribute",
       "int ModelProperties::getNormalSmoothing() const"},
  };
  for (const Case& c : cases) expectError<ProgramError>(c.call, c.what, c.where);
}

TEST(ModelProperties, AssignmentLeavesExactlyTheSourceAttributes) {
  ModelProperties all;
  all.setDefaults();
  ModelProperties geometryOnly;
  geometryOnly.setGeometry(PrimitiveRegion);
  // Assignment replaces the whole set: attributes the source leaves undefined become undefined
  // here too, where update would have kept their default values.
  all = geometryOnly;
  EXPECT_TRUE(all.definesGeometry());
  EXPECT_EQ(all.getGeometry(), PrimitiveRegion);
  EXPECT_FALSE(all.definesRenderingMode());
  EXPECT_FALSE(all.hasEndCapFlag());
  EXPECT_TRUE(all == geometryOnly);
}

TEST(ModelProperties, UpdateTakesOnlyWhatTheOtherDefines) {
  ModelProperties target;
  target.setDefaults();
  ModelProperties source;
  source.setQuadMeshWidth(7);
  // Only the width is defined in the source, so only the width is overwritten; the height keeps
  // its default of 100.
  target.update(source);
  EXPECT_EQ(target.getQuadMeshWidth(), 7);
  EXPECT_EQ(target.getQuadMeshHeight(), 100);
  EXPECT_EQ(target.getGeometry(), PrimitivePolygon);
}

TEST(ModelProperties, IntersectionKeepsEqualValuesDefinedInBoth) {
  ModelProperties a, b;
  a.setSurfaceOpacity(1);
  a.setVertexSmoothing(3);
  a.setEndCapFlag(true);
  b.setSurfaceOpacity(1);
  b.setVertexSmoothing(2);
  // Opacity survives because both hold 1. Smoothing is dropped because 3 and 2 differ, and the end
  // cap flag because only a defines it.
  const ModelProperties both = a.intersection(b);
  EXPECT_EQ(both.getSurfaceOpacity(), 1);
  EXPECT_FALSE(both.definesVertexSmoothing());
  EXPECT_FALSE(both.hasEndCapFlag());
}

// NaN compares unequal to everything, itself included. The comparison must go by value, without a
// shortcut for comparing a set with itself.
TEST(ModelProperties, NotANumberOpacityNeverEqualsItself) {
  ModelProperties a;
  a.setSurfaceOpacity(std::nanf(""));
  EXPECT_TRUE(a != a);
}

TEST(ModelProperties, TextNamesAndTheirReverse) {
  // Names are case-sensitive. An unknown name gives the number just past the last valid value: 4
  // for primitives and 6 for rendering modes, so callers must check the result before using it as
  // an enumeration value.
  EXPECT_EQ(ModelProperties::toPrimitive("Region"), 3);
  EXPECT_EQ(ModelProperties::toPrimitive("region"), 4);
  EXPECT_EQ(ModelProperties::toRenderingMode("Curve"), 1);
  EXPECT_EQ(ModelProperties::toRenderingMode(""), 6);
  // Values outside the enumeration still convert, to a fixed word, instead of indexing past the
  // names.
  EXPECT_EQ(ModelProperties::toString(RenderingMode(7)), "Unknown");
  EXPECT_EQ(ModelProperties::toString(MPrimitive(-1)), "Unknown");
  // The position in each array is the enumeration value, so the arrays must keep the enumerations'
  // order. Every name is converted both ways.
  const char* primitives[] = {"Polygon", "Polyline", "Polypoint", "Region"};
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(ModelProperties::toString(MPrimitive(v)), primitives[v]);
    EXPECT_EQ(ModelProperties::toPrimitive(primitives[v]), v);
  }
  const char* modes[] = {"Dot",     "Curve",          "Wireframe",
                         "Surface", "TriangularMesh", "TriangularSurface"};
  for (int v = 0; v < 6; ++v) {
    EXPECT_EQ(ModelProperties::toString(RenderingMode(v)), modes[v]);
    EXPECT_EQ(ModelProperties::toRenderingMode(modes[v]), v);
  }
}

TEST(ModelItemProperties, NewSetDefinesNothing) {
  const ModelItemProperties p;
  EXPECT_FALSE(p.definesAny());
  EXPECT_TRUE(p == ModelItemProperties());
  // The item set follows the same rule as ModelProperties: reading an undefined attribute is an
  // error, and the text names the attribute and the getter.
  expectError<ProgramError>([&] { p.getPointSize(); }, "Point size: undefined attribute",
                            "float ModelItemProperties::getPointSize() const");
  expectError<ProgramError>([&] { p.getColor(); }, "Color: undefined attribute",
                            "const Vector<int>& ModelItemProperties::getColor() const");
}

TEST(ModelItemProperties, DefaultsDefineAllSixAttributes) {
  ModelItemProperties p;
  p.setDefaults();
  EXPECT_TRUE(p.getColor() == colour({255, 0, 0}));
  EXPECT_EQ(p.getLineWidth(), 1);
  EXPECT_EQ(p.getPointSize(), 1);
  EXPECT_EQ(p.getVertexSymbol(), SymbolSphere);
  EXPECT_TRUE(p.getVertexSymbolFilling());
  EXPECT_TRUE(p.getRenderingVisibility());
}

// Colour takes part in equality by value: equal colours leave two sets equal, while a colour
// defined on one side only, or of another length, makes them differ.
TEST(ModelItemProperties, ADefinedColourMakesSetsDifferWhateverElse) {
  ModelItemProperties a, b;
  a.setDefaults();
  b.setDefaults();
  ModelItemProperties withoutColour;
  withoutColour.setLineWidth(1);
  // The width taken over equals the default of 1, so the sets stay equal, colours included.
  a.update(withoutColour);
  EXPECT_TRUE(a == b);
  ModelItemProperties onlyColour;
  onlyColour.setColor(colour({255, 0, 0}));
  EXPECT_TRUE(onlyColour != ModelItemProperties());
  ModelItemProperties longer;
  // An extra component makes a different colour even when it is 0 and the first three agree.
  longer.setColor(colour({255, 0, 0, 0}));
  EXPECT_TRUE(onlyColour != longer);
}

TEST(ModelItemProperties, UpdateFromALineWidthChangesOnlyTheLineWidth) {
  ModelItemProperties p;
  p.setDefaults();
  ModelItemProperties width;
  width.setLineWidth(4);
  p.update(width);
  // Comparing with a complete expected set also shows that the other five attributes kept their
  // defaults.
  ModelItemProperties expected;
  expected.setDefaults();
  expected.setLineWidth(4);
  EXPECT_TRUE(p == expected);
}

TEST(ModelItemProperties, IntersectionOfLineWidthAndPointSize) {
  ModelItemProperties a, b;
  a.setLineWidth(1);
  a.setPointSize(3);
  b.setLineWidth(1);
  b.setPointSize(2);
  // The line width is 1 in both and is kept; the point sizes 3 and 2 differ, so the result leaves
  // that attribute undefined. The colour, undefined in both, stays undefined.
  const ModelItemProperties both = a.intersection(b);
  EXPECT_EQ(both.getLineWidth(), 1);
  EXPECT_FALSE(both.definesPointSize());
  EXPECT_FALSE(both.definesColor());
}

TEST(ModelItemProperties, DifferenceAndCompletion) {
  ModelItemProperties a, b;
  a.setColor(colour({255, 0, 0}));
  a.setLineWidth(2);
  b.setColor(colour({255, 0, 0}));
  // Difference drops an attribute when the other set defines it with the same value, so the shared
  // red goes and the width stays.
  const ModelItemProperties aMinusB = a - b;
  EXPECT_FALSE(aMinusB.definesColor());
  EXPECT_EQ(aMinusB.getLineWidth(), 2);
  // Everything b defines is matched by a, so nothing is left.
  EXPECT_FALSE((b - a).definesAny());
  // Completion fills only what the left set lacks: b already has the colour and takes the width
  // from a, which makes it equal to a.
  const ModelItemProperties bPlusA = b + a;
  EXPECT_TRUE(bPlusA == a);
  ModelItemProperties other;
  other.setColor(colour({0, 0, 255}));
  // A different colour in the other set does not remove this one. In a sum the left set's value
  // wins, where update would let the other set's value win.
  EXPECT_TRUE((a - other).definesColor());
  EXPECT_TRUE((a + other).getColor() == colour({255, 0, 0}));
}

TEST(ModelItemProperties, FourComponentColourIsKept) {
  ModelItemProperties p;
  p.setColor(colour({1, 2, 3, 4}));
  EXPECT_EQ(p.getColor().getSize(), 4);
  EXPECT_EQ(p.getColor()[3], 4);
}

TEST(ModelItemProperties, VertexSymbolNames) {
  // As with the other names, an unknown one gives the number just past the last symbol, here 5,
  // and that number converts back to Unknown.
  EXPECT_EQ(ModelItemProperties::toVertexSymbol("Tetrahedron"), 4);
  EXPECT_EQ(ModelItemProperties::toVertexSymbol("Star"), 5);
  EXPECT_EQ(ModelItemProperties::toString(VertexSymbol(5)), "Unknown");
  const char* names[] = {"Cube", "Dot", "Diamond", "Sphere", "Tetrahedron"};
  for (int v = 0; v < 5; ++v) EXPECT_EQ(ModelItemProperties::toString(VertexSymbol(v)), names[v]);
}

TEST(ModelItemProperties, PrintsSixLabelledLines) {
  std::ostringstream empty;
  // Each undefined attribute still prints its line, so the output has six lines whatever is
  // defined.
  empty << ModelItemProperties();
  EXPECT_EQ(empty.str(),
            "Color: (none)\nLineWidth: (none)\nPointSize: (none)\nVertexSymbol: (none)\n"
            "VertexSymbolFilling: (none)\nRenderingVisibility: (none)\n");
  ModelItemProperties p;
  p.setDefaults();
  p.setPointSize(2.5f);
  p.setVertexSymbolFilling(false);
  std::ostringstream full;
  // A stream drops its width after one formatted value, so the printer has to set it again for
  // each colour component: a separating space, then 255 and each 0 padded to four places. The
  // later values are printed without padding.
  full.width(4);
  full << p;
  EXPECT_EQ(full.str(),
            "Color:  255    0    0\nLineWidth: 1\nPointSize: 2.5\nVertexSymbol: 3\n"
            "VertexSymbolFilling: 0\nRenderingVisibility: 1\n");
}
