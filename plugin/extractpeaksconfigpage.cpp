/*
 * Lets the user pick one of two tip detection methods and a neighbourhood, with the widgets
 * themselves as the store: the setters write to them and the getters read them back. The two radio
 * buttons share one parent, so Qt unchecks one when the other is checked. Edits of the spin box
 * reach neighbourhoudChange, while a click on the process button is passed on as the page's own
 * signal.
 */
#include "plugin/extractpeaksconfigpage.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

ExtractPeaksConfigPage::ExtractPeaksConfigPage(QWidget* parent)
    : ModuleConfigPage("qrc:/html/extractTips.html", "qrc:/html/index.html#extractTips", parent),
      symmetryButton(new QRadioButton(tr("Local Symmetry Maximun"), frame())),
      curvatureButton(new QRadioButton(tr("Maximal Positive Curvature (angle):"), frame())),
      neighbourhoodSpinBox(new QSpinBox(frame())) {
  symmetryButton->setObjectName("symmetryButton");
  curvatureButton->setObjectName("curvatureButton");
  neighbourhoodSpinBox->setObjectName("tipsNeighbourhoodSpinBox");
  // The range raises the box's initial 0 to 2, and it is set before the signal is connected, so
  // this change doesn't reach the slot.
  neighbourhoodSpinBox->setRange(2, 50);
  neighbourhoodSpinBox->setSingleStep(1);
  neighbourhoodSpinBox->setSuffix(tr(" % length of the tooth"));
  neighbourhoodSpinBox->setAlignment(Qt::AlignRight);
  auto* form = new QFormLayout(frame());
  form->setVerticalSpacing(15);
  form->addRow(helpColumn());
  form->addRow(curvatureButton, neighbourhoodSpinBox);
  form->addRow(symmetryButton);
  connect(neighbourhoodSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &ExtractPeaksConfigPage::neighbourhoudChange);
  connect(processButton(), &QPushButton::clicked, this, &ExtractPeaksConfigPage::processExtractPeaksClicked);
}

void ExtractPeaksConfigPage::setMethodToExtract(const MethodExtractPeaks& value) {
  if (value == LocalSymmetryMethod)
    symmetryButton->setChecked(true);
  else if (value == MaximalCurvatureMethod)
    curvatureButton->setChecked(true);
}

MethodExtractPeaks ExtractPeaksConfigPage::getMethodToExtract() const {
  if (symmetryButton->isChecked()) return LocalSymmetryMethod;
  return curvatureButton->isChecked() ? MaximalCurvatureMethod : LocalSymmetryMethod;
}

void ExtractPeaksConfigPage::setExcludeNeighboorhood(int divisor) { neighbourhoodSpinBox->setValue(divisor); }

int ExtractPeaksConfigPage::getExcludeNeighboorhood() const { return neighbourhoodSpinBox->value(); }

void ExtractPeaksConfigPage::neighbourhoudChange(int value) {
  // This slot answers the box's own valueChanged, so the blocker keeps a call with a different
  // value from coming back here.
  const QSignalBlocker blocker(neighbourhoodSpinBox);
  neighbourhoodSpinBox->setValue(value);
}
