// The "Extract Tips " page: the tip detection method (maximal positive curvature or local
// symmetry) and the divisor of the stretch that gives the curvature method's neighbourhood.
// Its process button emits processExtractPeaksClicked().
#pragma once

#include "plugin/methodextractpeaks.h"
#include "plugin/moduleconfigpage.h"

class QRadioButton;
class QSpinBox;

class ExtractPeaksConfigPage : public ModuleConfigPage {
  Q_OBJECT

 public:
  // Neither method chosen, divisor 2.
  explicit ExtractPeaksConfigPage(QWidget* parent = nullptr);

  // 0 chooses local symmetry, 1 the curvature; any other value changes nothing.
  void setMethodToExtract(const MethodExtractPeaks& value);
  // 0 when local symmetry is chosen, 1 when the curvature is, else 0.
  MethodExtractPeaks getMethodToExtract() const;
  // Held within 2 to 50 by the spin box.
  void setExcludeNeighboorhood(int divisor);
  int getExcludeNeighboorhood() const;

 Q_SIGNALS:
  void processExtractPeaksClicked();

 public Q_SLOTS:
  // Sets the spin box to the value it reports, with its signals blocked.
  void neighbourhoudChange(int value);

 private:
  QRadioButton* symmetryButton;
  QRadioButton* curvatureButton;
  QSpinBox* neighbourhoodSpinBox;
};
