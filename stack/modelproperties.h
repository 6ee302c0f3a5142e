// The attributes of a model: the geometry of its items and how the host renders the model in
// three dimensions. Each attribute is defined, with a value, or undefined; the getter of an
// undefined attribute throws ProgramError, so callers test the predicate (defines..., has...)
// first. Copies define exactly what the source defines.
#pragma once

#include <optional>
#include <string>

#include "stack/attributeset.h"
#include "stack/mprimitive.h"
#include "stack/renderingmode.h"

class ModelProperties {
 public:
  // Every attribute undefined.
  ModelProperties() = default;

  void clear() { AttributeSet::clear(*this); }
  // Takes every attribute that other defines; the others keep theirs.
  void update(const ModelProperties& other) { AttributeSet::update(*this, other); }
  // Polygon, Surface, opacity 255, shininess 32, mesh 100 x 100, no smoothing, no economic
  // rendering, both cap flags false.
  void setDefaults();
  // Defines what both define with equal values.
  ModelProperties intersection(const ModelProperties& other) const {
    return AttributeSet::intersection(*this, other);
  }
  // Floating-point values are compared exactly.
  bool operator==(const ModelProperties& other) const { return AttributeSet::equal(*this, other); }
  bool operator!=(const ModelProperties& other) const { return !(*this == other); }

  void setGeometry(MPrimitive value) { geometry = value; }
  MPrimitive getGeometry() const;
  bool definesGeometry() const { return geometry.has_value(); }

  void setRenderingMode(RenderingMode value) { renderingMode = value; }
  RenderingMode getRenderingMode() const;
  bool definesRenderingMode() const { return renderingMode.has_value(); }

  void setSurfaceOpacity(float value) { surfaceOpacity = value; }
  float getSurfaceOpacity() const;
  bool definesSurfaceOpacity() const { return surfaceOpacity.has_value(); }

  void setSurfaceShininess(float value) { surfaceShininess = value; }
  float getSurfaceShininess() const;
  bool definesSurfaceShininess() const { return surfaceShininess.has_value(); }

  void setQuadMeshWidth(int value) { quadMeshWidth = value; }
  int getQuadMeshWidth() const;
  bool definesQuadMeshWidth() const { return quadMeshWidth.has_value(); }

  void setQuadMeshHeight(int value) { quadMeshHeight = value; }
  int getQuadMeshHeight() const;
  bool definesQuadMeshHeight() const { return quadMeshHeight.has_value(); }

  void setVertexSmoothing(int value) { vertexSmoothing = value; }
  int getVertexSmoothing() const;
  bool definesVertexSmoothing() const { return vertexSmoothing.has_value(); }

  void setNormalSmoothing(int value) { normalSmoothing = value; }
  int getNormalSmoothing() const;
  bool definesNormalSmoothing() const { return normalSmoothing.has_value(); }

  void setEconomicRendering(bool value) { economicRendering = value; }
  bool getEconomicRendering() const;
  bool definesEconomicRendering() const { return economicRendering.has_value(); }

  void setBeginCapFlag(bool value) { beginCapFlag = value; }
  bool getBeginCapFlag() const;
  bool hasBeginCapFlag() const { return beginCapFlag.has_value(); }

  void setEndCapFlag(bool value) { endCapFlag = value; }
  bool getEndCapFlag() const;
  bool hasEndCapFlag() const { return endCapFlag.has_value(); }

  // The text names ("Polygon", ..., "Surface", ...); "Unknown" outside the enumerations.
  static std::string toString(MPrimitive value);
  static std::string toString(RenderingMode value);
  // Exact, case-sensitive matches; 4, respectively 6, for any other text.
  static MPrimitive toPrimitive(const std::string& text);
  static RenderingMode toRenderingMode(const std::string& text);

 private:
  friend struct AttributeSet;
  template <class F>
  static void forEachAttribute(F&& f) {
    f(&ModelProperties::geometry);
    f(&ModelProperties::renderingMode);
    f(&ModelProperties::surfaceOpacity);
    f(&ModelProperties::surfaceShininess);
    f(&ModelProperties::quadMeshWidth);
    f(&ModelProperties::quadMeshHeight);
    f(&ModelProperties::vertexSmoothing);
    f(&ModelProperties::normalSmoothing);
    f(&ModelProperties::economicRendering);
    f(&ModelProperties::beginCapFlag);
    f(&ModelProperties::endCapFlag);
  }

  std::optional<MPrimitive> geometry;
  std::optional<RenderingMode> renderingMode;
  std::optional<float> surfaceOpacity;
  std::optional<float> surfaceShininess;
  std::optional<int> quadMeshWidth;
  std::optional<int> quadMeshHeight;
  std::optional<int> vertexSmoothing;
  std::optional<int> normalSmoothing;
  std::optional<bool> economicRendering;
  std::optional<bool> beginCapFlag;
  std::optional<bool> endCapFlag;
};
