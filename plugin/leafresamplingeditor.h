// "1: Resampling": the landmarks that split the blades before their resampling. The apex and
// the junctions always do (checked, locked); the primary sinuses may, and the primary peaks
// only together with them.
#pragma once

#include <QGroupBox>

class QCheckBox;

class LeafResamplingEditor : public QGroupBox {
  Q_OBJECT

 public:
  explicit LeafResamplingEditor(QWidget* parent = nullptr);

 Q_SIGNALS:
  // The clicked(bool) of "Primary Sinuses" and of "Primary Peaks", passed on.
  void primarySinusCheckBoxChangedState(bool checked);
  void primaryPeakCheckBoxChangedState(bool checked);

 public Q_SLOTS:
  // Checked sinuses unlock the peaks; unchecked ones lock and uncheck them.
  void primarySinusChangedState(bool checked);

 private:
  QCheckBox* apexCheckBox;
  QCheckBox* petiolesCheckBox;
  QCheckBox* primarySinusCheckBox;
  QCheckBox* primaryPeaksCheckBox;
};
