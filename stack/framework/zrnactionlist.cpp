/*
 * Runs a step's actions as one unit, forwards to apply and backwards to revert. An exception from
 * an action ends the loop, leaving the remaining ones untouched.
 */
#include "stack/framework/zrnactionlist.h"

#include <iostream>

ZRNActionList::~ZRNActionList() = default;

void ZRNActionList::append(ZRNAction* action) { actions.emplace_back(action); }

void ZRNActionList::apply() {
  for (const auto& action : actions) action->apply();
}

void ZRNActionList::revert() {
  // Later actions may build on earlier ones: after applying A then B, B is reverted before A.
  for (auto action = actions.rbegin(); action != actions.rend(); ++action) (*action)->revert();
}

void ZRNActionList::destroy() { actions.clear(); }

void ZRNActionList::print(const std::string& title) const {
  if (!title.empty()) std::cerr << title << '\n';
  for (const auto& action : actions)
    std::cerr << "     " << action->description(true).toStdString() << '\n';
}
