// One undoable edit of a stack document: applied, reverted, described, and announced to the
// event clients by the derived kinds. The base only keeps the reverted flag; two actions never
// compare equal. An action applied directly stays the caller's; one pushed into a history
// belongs to it.
#pragma once

#include <QString>

class ZRNAction {
 public:
  // Not reverted.
  ZRNAction() = default;
  ZRNAction(const ZRNAction&) = delete;
  ZRNAction& operator=(const ZRNAction&) = delete;
  virtual ~ZRNAction();

  virtual bool isNull() const;
  virtual bool operator==(const ZRNAction& other) const;
  virtual bool operator!=(const ZRNAction& other) const;
  // Clear, respectively set, the reverted flag.
  virtual void apply();
  virtual void revert();
  // "(No description available for this action)" whatever the flag.
  virtual QString description(bool detailed) const;

  bool reverted() const { return revertedFlag; }

 private:
  bool revertedFlag = false;
};
