// Tells whether a photograph shows its leaf on a light or a dark background, as the contour
// page asks: the mean grey level of a band along the border (a twentieth of the shorter side
// wide) against that of the middle ninth, where the leaf lies. Within 10 grey levels of each
// other it cannot tell. Reads the grey levels of the channel the contour extraction reads.
#pragma once

#include <QString>

class Image;

class BackgroundSurvey {
 public:
  enum Verdict { Dark, Light, Undecided };

  // The image as a slice reads it; channel: 0 intensity, 1 red, 2 green, 3 blue (the contour
  // page's channel numbers).
  BackgroundSurvey(const Image& image, int channel);
  explicit BackgroundSurvey(const Image& grey);

  Verdict verdict() const;
  double borderMean() const { return border; }
  double middleMean() const { return middle; }
  // "light", "dark" or "undecided".
  static QString name(Verdict verdict);

 private:
  double border = 0, middle = 0;
};
