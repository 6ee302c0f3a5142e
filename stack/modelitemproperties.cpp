/*
 * Supplies the default values, the checked getters and the text forms of a set of optional drawing
 * attributes. The getters pass the optional to AttributeSet::value with a label and their own
 * signature, which identify the attribute and the caller if it is undefined. One name table serves
 * both directions of the symbol conversion, while the stream output writes the symbol as a number.
 */
#include "stack/modelitemproperties.h"

#include "stack/enumerationnames.h"

namespace {

// A name's place in the table is its number, so the order must follow the values of VertexSymbol.
// The table length, 5, is also the result for a text that matches nothing.
const char* const vertexSymbolNames[] = {"Cube", "Dot", "Diamond", "Sphere", "Tetrahedron"};

// The label, then the value written by write, or "(none)", and a line end.
template <class T, class Write>
void printAttribute(std::ostream& stream, const char* label, const std::optional<T>& attribute,
                    Write write) {
  stream << label;
  // This tests whether a value is present, not the value itself: a flag defined as false prints 0,
  // not "(none)".
  if (attribute)
    write(*attribute);
  else
    stream << "(none)";
  stream << '\n';
}

}  // namespace

// Overwrites attributes that are already defined too, and leaves none undefined, so no getter
// throws afterwards.
void ModelItemProperties::setDefaults() {
  Vector<int> red(3);
  red[0] = 255;
  red[1] = 0;
  red[2] = 0;
  color = red;
  lineWidth = 1;
  pointSize = 1;
  vertexSymbol = SymbolSphere;
  vertexSymbolFilling = true;
  renderingVisibility = true;
}

// The caller gets a reference instead of a copy of the vector, so it must not outlive this set.
const Vector<int>& ModelItemProperties::getColor() const {
  return AttributeSet::value(color, "Color",
                             "const Vector<int>& ModelItemProperties::getColor() const");
}

float ModelItemProperties::getLineWidth() const {
  return AttributeSet::value(lineWidth, "Line width",
                             "float ModelItemProperties::getLineWidth() const");
}

float ModelItemProperties::getPointSize() const {
  return AttributeSet::value(pointSize, "Point size",
                             "float ModelItemProperties::getPointSize() const");
}

VertexSymbol ModelItemProperties::getVertexSymbol() const {
  return AttributeSet::value(vertexSymbol, "Vertex symbol",
                             "VertexSymbol ModelItemProperties::getVertexSymbol() const");
}

bool ModelItemProperties::getVertexSymbolFilling() const {
  return AttributeSet::value(vertexSymbolFilling, "Vertex symbol filling",
                             "bool ModelItemProperties::getVertexSymbolFilling() const");
}

bool ModelItemProperties::getRenderingVisibility() const {
  return AttributeSet::value(renderingVisibility, "Rendering visibility",
                             "bool ModelItemProperties::getRenderingVisibility() const");
}

std::string ModelItemProperties::toString(VertexSymbol value) {
  return enumerationName(value, vertexSymbolNames);
}

// The number is cast unchecked, so an unmatched text gives the value 5, which toString turns into
// "Unknown".
VertexSymbol ModelItemProperties::toVertexSymbol(const std::string& text) {
  return VertexSymbol(enumerationValue(text, vertexSymbolNames));
}

std::ostream& operator<<(std::ostream& stream, const ModelItemProperties& properties) {
  // The field width applies to each colour component, not to the labels.
  const std::streamsize width = stream.width(0);
  const auto plain = [&](auto value) { stream << value; };
  // Writing 1 or 0 as integers keeps the output the same when the stream has boolalpha set.
  const auto flag = [&](bool value) { stream << (value ? 1 : 0); };
  printAttribute(stream, "Color: ", properties.color, [&](const Vector<int>& color) {
    for (int i = 0; i < color.getSize(); ++i) {
      if (i > 0) stream << ' ';
      // Each formatted output resets the width to 0, so it is set again for every component, and
      // only after the separator, which would otherwise be padded. With width 4 and the usual
      // right alignment, 255 gets one leading space and 0 gets three.
      stream.width(width);
      stream << color[i];
    }
  });
  printAttribute(stream, "LineWidth: ", properties.lineWidth, plain);
  printAttribute(stream, "PointSize: ", properties.pointSize, plain);
  printAttribute(stream, "VertexSymbol: ", properties.vertexSymbol,
                 [&](VertexSymbol value) { stream << int(value); });
  printAttribute(stream, "VertexSymbolFilling: ", properties.vertexSymbolFilling, flag);
  printAttribute(stream, "RenderingVisibility: ", properties.renderingVisibility, flag);
  return stream;
}
