/*
 * Gives the inherited hierarchy process only its completion message.
 */
#include "plugin/nohierarchyprocess.h"

NoHierarchyProcess::NoHierarchyProcess() : HierarchyProcess("No Hierarchy process is complete") {}
