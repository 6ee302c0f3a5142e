/*
 * Builds the row of landmark check boxes and passes the clicks on the two that can change on as
 * signals. The sinus box also drives the peaks box, through primarySinusChangedState.
 */
#include "plugin/leafresamplingeditor.h"

#include <QCheckBox>
#include <QHBoxLayout>

LeafResamplingEditor::LeafResamplingEditor(QWidget* parent)
    : QGroupBox(tr("1: Resampling"), parent),
      apexCheckBox(new QCheckBox(tr("Apex"), this)),
      petiolesCheckBox(new QCheckBox(tr("Petioles"), this)),
      primarySinusCheckBox(new QCheckBox(tr("Primary Sinuses"), this)),
      primaryPeaksCheckBox(new QCheckBox(tr("Primary Peaks"), this)) {
  for (QCheckBox* locked : {apexCheckBox, petiolesCheckBox}) {
    locked->setChecked(true);
    locked->setEnabled(false);
  }
  primarySinusCheckBox->setObjectName("primarySinusCheckBox");
  primaryPeaksCheckBox->setObjectName("primaryPeaksCheckBox");
  primaryPeaksCheckBox->setEnabled(false);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(1, 1, 1, 1);
  row->setSpacing(1);
  for (QCheckBox* box : {apexCheckBox, petiolesCheckBox, primarySinusCheckBox}) {
    row->addWidget(box);
    row->addStretch(1);
  }
  row->addWidget(primaryPeaksCheckBox);
  // Connected before the forwarding signal, and Qt calls in order of connection, so a listener to
  // primarySinusCheckBoxChangedState finds the peaks box already updated.
  connect(primarySinusCheckBox, &QCheckBox::clicked, this,
          &LeafResamplingEditor::primarySinusChangedState);
  connect(primarySinusCheckBox, &QCheckBox::clicked, this,
          &LeafResamplingEditor::primarySinusCheckBoxChangedState);
  connect(primaryPeaksCheckBox, &QCheckBox::clicked, this,
          &LeafResamplingEditor::primaryPeakCheckBoxChangedState);
}

void LeafResamplingEditor::primarySinusChangedState(bool checked) {
  primaryPeaksCheckBox->setEnabled(checked);
  // setChecked does not emit clicked, so primaryPeakCheckBoxChangedState stays silent here; a
  // listener has to conclude it from the sinus signal.
  if (!checked) primaryPeaksCheckBox->setChecked(false);
}
