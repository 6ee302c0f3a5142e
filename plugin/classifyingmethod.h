// The normalisation methods of the normalisation page.
#pragma once

enum ClassifyingMethod {
  AutomaticBins = 0,     // bins of equal leaf counts by blade length
  MovingAverages = 1,    // moving means at evenly spaced blade lengths
  BinExtremityFile = 2,  // bins whose bounds a file gives
  TargetLengthsFile = 3  // moving means at the target lengths a file gives
};
