// How a leaf is pictured: a binary image (pure black and white) or a grey or colour
// photograph on a light or dark background, with optional noise, an illumination gradient and
// drawn veins. Noise, gradient and veins apply to photographs only.
#pragma once

#include <QtGlobal>

struct LeafStyle {
  enum class Kind { Binary, Grey, Colour };
  enum class Background { Dark, Light };
  enum class Venation { Pinnate, Palmate };

  Kind kind = Kind::Colour;
  Background background = Background::Dark;
  double noise = 5;           // standard deviation of the Gaussian noise, in grey levels
  double gradient = 0.2;      // relative change of the illumination across the image
  double gradientAngle = 30;  // direction in which the light grows, degrees counter-clockwise from +x
  bool veins = true;
  Venation venation = Venation::Pinnate;  // pinnate: veins off the midrib; palmate: off the base
  quint32 noiseSeed = 1;
};
