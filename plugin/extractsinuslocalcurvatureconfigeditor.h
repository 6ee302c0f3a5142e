// The editor of the local curvature settings on the sinus page: the half neighbourhood (1 to
// 200 vertices) and the largest curvature angle of a sinus (1 to 179 degrees), pictured by a
// pie segment that follows the angle. The group is not checkable, so the settings it reads
// back are always switched off.
#pragma once

#include <QWidget>

#include "plugin/extractsinuslocalcurvatureconfig.h"

class PieChart;
class QGroupBox;
class QSpinBox;

class ExtractSinusLocalCurvatureConfigEditor : public QWidget {
  Q_OBJECT

 public:
  // Both spin boxes at 1 until a configuration is shown.
  explicit ExtractSinusLocalCurvatureConfigEditor(QWidget* parent = nullptr);

  // The spin boxes take the neighbourhood and the angle truncated, each held within its range.
  void setConfig(const ExtractSinusLocalCurvatureConfig& config);
  ExtractSinusLocalCurvatureConfig getConfig() const;

 Q_SIGNALS:
  void groupBoxLCState(bool on);

 public Q_SLOTS:
  // Each sets its spin box to the value it reports, with the box's signals blocked.
  void neighbourhoudChange(int value);
  void curvatureAngleChange(int value);
  void changedState(bool) {}

 private:
  PieChart* angleChart;
  QSpinBox* neighbourhoodSpinBox;
  QSpinBox* angleSpinBox;
  QGroupBox* group;
};
