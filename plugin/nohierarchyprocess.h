// The flat hierarchy: after the blade integrity check of every slice, every sinus and every tip
// of an earlier hierarchy becomes primary again and no tooth is secondary.
#pragma once

#include "plugin/hierarchyprocess.h"

class NoHierarchyProcess : public HierarchyProcess {
 public:
  NoHierarchyProcess();
};
