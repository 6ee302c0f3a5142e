// The "Extract Sinus " page: the local curvature settings of the sinus detection, handed in
// and read back as one configuration. Its process button emits processExtractSinusClicked().
#pragma once

#include "plugin/extractsinuslocalcurvatureconfig.h"
#include "plugin/moduleconfigpage.h"

class ExtractSinusLocalCurvatureConfigEditor;

class ExtractSinusConfigPage : public ModuleConfigPage {
  Q_OBJECT

 public:
  explicit ExtractSinusConfigPage(QWidget* parent = nullptr);

  void setConfigLCMethod(const ExtractSinusLocalCurvatureConfig& config);
  ExtractSinusLocalCurvatureConfig getConfigLCMethod() const;

 Q_SIGNALS:
  void processExtractSinusClicked();

 private:
  ExtractSinusLocalCurvatureConfigEditor* editor;
};
