// The problems the hierarchy's blade check finds on one slice, each once, in words a user can
// act on: the landmark, its pixel coordinates as its item holds them, what is wrong and what to
// do. The same problems as the check's own message (ModelsManager::checkBlade), found on the
// slice as the check would re-base it, without changing the stack.
#pragma once

#include <QStringList>

class ZRNStack;

class BladeProblems {
 public:
  // Empty when the slice passes the check. Leaves the stack as it was.
  static QStringList describe(ZRNStack& stack, int slice);
};
