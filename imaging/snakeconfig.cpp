/*
 * Prints five of the settings to standard error as labelled lines in a fixed order; an empty title
 * leaves no blank line.
 */
#include "imaging/snakeconfig.h"

#include <iostream>

void SnakeConfig::print(const std::string& title) const {
  if (!title.empty()) std::cerr << title << std::endl;
  std::cerr << "Alpha = " << alpha << std::endl;
  std::cerr << "Reg min = " << regMin << std::endl;
  std::cerr << "Reg max = " << regMax << std::endl;
  std::cerr << "Distance = " << distance << std::endl;
  std::cerr << "Grad Threshold = " << gradThreshold << std::endl;
}
