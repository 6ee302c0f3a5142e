// One step of an action history: an ordered list of actions that it owns and deletes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "stack/framework/zrnaction.h"

class ZRNActionList {
 public:
  ZRNActionList() = default;
  ZRNActionList(const ZRNActionList&) = delete;
  ZRNActionList& operator=(const ZRNActionList&) = delete;
  ~ZRNActionList();

  // Takes the action over.
  void append(ZRNAction* action);
  int getNumActions() const { return int(actions.size()); }
  bool isEmpty() const { return actions.empty(); }
  const ZRNAction& getAction(int i) const { return *actions[i]; }

  // First to last, respectively last to first.
  void apply();
  void revert();
  // Deletes every action; the list is left empty.
  void destroy();
  // To standard error: the title line when the title is not empty, then each description
  // (flag true) after five blanks.
  void print(const std::string& title) const;

 private:
  std::vector<std::unique_ptr<ZRNAction>> actions;
};
