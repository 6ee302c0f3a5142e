// The drawing attributes of model items: a model holds one set as its items' default and each
// item one set of its own overrides. Each attribute is defined or undefined; the getter of an
// undefined attribute throws ProgramError, so callers test the predicate (defines...) first.
// Copies define exactly what the source defines.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "linalg/qavelvector.h"
#include "stack/attributeset.h"
#include "stack/vertexsymbol.h"

class ModelItemProperties {
 public:
  // Every attribute undefined.
  ModelItemProperties() = default;

  void clear() { AttributeSet::clear(*this); }
  // Takes every attribute that other defines; the others keep theirs.
  void update(const ModelItemProperties& other) { AttributeSet::update(*this, other); }
  // Colour (255, 0, 0), line width 1, point size 1, Sphere, filled, visible.
  void setDefaults();
  bool definesAny() const { return AttributeSet::definesAny(*this); }
  // Defines what both define with equal values.
  ModelItemProperties intersection(const ModelItemProperties& other) const {
    return AttributeSet::intersection(*this, other);
  }
  // What this set defines beyond other: this set's values where other is undefined or differs.
  ModelItemProperties operator-(const ModelItemProperties& other) const {
    return AttributeSet::difference(*this, other);
  }
  // This set, completed by other where this set is undefined.
  ModelItemProperties operator+(const ModelItemProperties& other) const {
    return AttributeSet::completion(*this, other);
  }
  // Exact comparison; colours of different lengths differ.
  bool operator==(const ModelItemProperties& other) const {
    return AttributeSet::equal(*this, other);
  }
  bool operator!=(const ModelItemProperties& other) const { return !(*this == other); }

  // Red, green and blue levels 0 to 255; any length is stored as given.
  void setColor(const Vector<int>& value) { color = value; }
  const Vector<int>& getColor() const;
  bool definesColor() const { return color.has_value(); }

  void setLineWidth(float value) { lineWidth = value; }
  float getLineWidth() const;
  bool definesLineWidth() const { return lineWidth.has_value(); }

  void setPointSize(float value) { pointSize = value; }
  float getPointSize() const;
  bool definesPointSize() const { return pointSize.has_value(); }

  void setVertexSymbol(VertexSymbol value) { vertexSymbol = value; }
  VertexSymbol getVertexSymbol() const;
  bool definesVertexSymbol() const { return vertexSymbol.has_value(); }

  void setVertexSymbolFilling(bool value) { vertexSymbolFilling = value; }
  bool getVertexSymbolFilling() const;
  bool definesVertexSymbolFilling() const { return vertexSymbolFilling.has_value(); }

  void setRenderingVisibility(bool value) { renderingVisibility = value; }
  bool getRenderingVisibility() const;
  bool definesRenderingVisibility() const { return renderingVisibility.has_value(); }

  // "Cube", "Dot", "Diamond", "Sphere", "Tetrahedron"; "Unknown" outside the enumeration.
  static std::string toString(VertexSymbol value);
  // The exact, case-sensitive match; 5 for any other text.
  static VertexSymbol toVertexSymbol(const std::string& text);

 private:
  friend struct AttributeSet;
  friend std::ostream& operator<<(std::ostream& stream, const ModelItemProperties& properties);
  template <class F>
  static void forEachAttribute(F&& f) {
    f(&ModelItemProperties::color);
    f(&ModelItemProperties::lineWidth);
    f(&ModelItemProperties::pointSize);
    f(&ModelItemProperties::vertexSymbol);
    f(&ModelItemProperties::vertexSymbolFilling);
    f(&ModelItemProperties::renderingVisibility);
  }

  std::optional<Vector<int>> color;
  std::optional<float> lineWidth;
  std::optional<float> pointSize;
  std::optional<VertexSymbol> vertexSymbol;
  std::optional<bool> vertexSymbolFilling;
  std::optional<bool> renderingVisibility;
};

// Six lines "Color: ", "LineWidth: ", "PointSize: ", "VertexSymbol: " (the number),
// "VertexSymbolFilling: " and "RenderingVisibility: " (1 or 0), each followed by the value or
// "(none)"; each colour component is written in the field width the stream had on entry.
std::ostream& operator<<(std::ostream& stream, const ModelItemProperties& properties);
