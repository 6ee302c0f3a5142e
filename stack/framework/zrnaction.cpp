/*
 * Supplies the defaults that derived actions build on. The flag is private, so an override of
 * apply or revert keeps reverted() right only by calling the one here.
 */
#include "stack/framework/zrnaction.h"

ZRNAction::~ZRNAction() = default;

bool ZRNAction::isNull() const { return false; }

bool ZRNAction::operator==(const ZRNAction&) const { return false; }

// Goes through the virtual ==, so a kind that overrides == alone keeps both operators consistent.
bool ZRNAction::operator!=(const ZRNAction& other) const { return !(*this == other); }

void ZRNAction::apply() { revertedFlag = false; }

void ZRNAction::revert() { revertedFlag = true; }

QString ZRNAction::description(bool) const {
  return QStringLiteral("(No description available for this action)");
}
