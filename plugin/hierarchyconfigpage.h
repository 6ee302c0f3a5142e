// The "Hierarchy" page of the main window: the module's short help, "Help", the three ways of
// ranking the teeth as checkable group boxes (recursive, iterative, none) of which a click
// leaves at most one on, and "&Process", whose click the page re-emits. The window fills the
// editors from its default records at each selection and runs the method that is on.
#pragma once

#include "plugin/hierarchyarabidoconfig.h"
#include "plugin/hierarchyiterativeconfig.h"
#include "plugin/moduleconfigpage.h"
#include "plugin/nohierarchyconfig.h"
#include "plugin/venationtypevalue.h"

class HierarchyArabidoConfigEditor;
class HierarchyIterativeConfigEditor;
class NoHierarchyConfigEditor;

class HierarchyConfigPage : public ModuleConfigPage {
  Q_OBJECT

 public:
  explicit HierarchyConfigPage(QWidget* parent = nullptr);

  void setConfigNoHierarchyMethod(const NoHierarchyConfig& config);
  NoHierarchyConfig getConfigNoHierarchyMethod() const;
  void setConfigHierarchyIterativeMethod(const HierarchyIterativeConfig& config);
  HierarchyIterativeConfig getConfigHierarchyIterativeMethod() const;
  void setConfigHierarchyArabidoMethod(const HierarchyArabidoConfig& config);
  HierarchyArabidoConfig getConfigHierarchyArabidoMethod() const;
  // The open project's venation type; the methods' settings are the same for both types.
  void setVenationType(const VenationTypeValue& value) { venationType = value; }
  VenationTypeValue getVenationType() const { return venationType; }

 Q_SIGNALS:
  void processHierarchyClicked();

 public Q_SLOTS:
  // A method turned on by the user turns the two others off; turned off, it changes nothing.
  void changeStateNoHierarchy(bool state);
  void changeStateHierarchyIterative(bool state);
  void changeStateHierarchyArabido(bool state);

 private:
  // Leaves only the given method on.
  void chooseOnly(QWidget* chosen);

  HierarchyArabidoConfigEditor* arabidoEditor;
  HierarchyIterativeConfigEditor* iterativeEditor;
  NoHierarchyConfigEditor* noHierarchyEditor;
  VenationTypeValue venationType = VenationPinnate;
};
