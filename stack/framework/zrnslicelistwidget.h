// The slices of a stack as a list, last slice first, with a count label above and a slider
// below whose value is the slice's index in the stack when the list holds the whole stack.
// Each entry shows the registration mark ("R " or "- ") and the slice's name, and an icon
// that is white when the slice keeps its stack's default spacing and calibration, grey
// otherwise; its user data (role 256, meta type "StackSlice*") is the slice. The widget
// listens to the events: entries follow registration, spacing, calibration and name changes,
// an entry goes when an insertion-deletion action takes its slice out of the stack and comes
// back when one puts it in again, and the list empties when its stack is closed.
#pragma once

#include <QIcon>
#include <QMetaType>
#include <QString>
#include <QWidget>
#include <vector>

#include "stack/framework/zrneventclient.h"
#include "stack/stackslice.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QSlider;
class Stack;
class ZRNStack;

Q_DECLARE_METATYPE(StackSlice*)

class ZRNSliceListWidget : public QWidget, private ZRNEventClient {
  Q_OBJECT

 public:
  // Empty, the label at 0, the slider disabled at 0.
  explicit ZRNSliceListWidget(QWidget* parent);

  // The stack's slices from the last to the first; the slider from 0 to the count - 1.
  void setStack(ZRNStack& stack);
  // Appends an entry; the slider's range stays.
  void addSlice(StackSlice& slice);
  // Nothing when the slice has no entry.
  void removeSlice(StackSlice& slice);
  // No entry, the slider disabled at 0 without signals.
  void clear();
  // Selects the slice's entry alone, scrolls to it and moves the slider, without emitting
  // selectionChanged().
  void setSelectedSlice(const StackSlice& slice);
  // In the order the list reports its selected entries.
  std::vector<StackSlice*> selectedSlices() const;
  // "Slices [n]".
  void updateLabel();

  QString buildSliceText(const StackSlice& slice) const;
  QIcon buildSliceIcon(const StackSlice& slice) const;

 Q_SIGNALS:
  void selectionChanged();

 private Q_SLOTS:
  void currentRowChange(int row);
  void sliderValueChange(int value);

 private:
  static StackSlice* sliceOf(const QListWidgetItem& entry);
  QListWidgetItem* newEntry(StackSlice& slice) const;
  // The stack of the first entry's slice; null for an empty list.
  const Stack* shownStack() const;
  // The row of the slice's entry, or -1.
  int rowOf(const StackSlice* slice) const;
  // Whether the list shows slices of this stack.
  bool shows(const ZRNStack* stack) const;
  // The slider runs over the entries.
  void updateSliderRange();
  // Rebuilds every entry's text, respectively icon.
  void rebuildTexts();
  void rebuildIcons();
  void rebuildEntriesOf(const StackSlice* slice);

  void stackCloseEvent(ZRNStackCloseEvent& event) override;
  void stackRegistrationEvent(ZRNStackRegistrationEvent& event) override;
  void stackSliceSpacingEvent(ZRNStackSliceSpacingEvent& event) override;
  void stackImageCalibrationEvent(ZRNStackImageCalibrationEvent& event) override;
  void processSliceInsertionDeletionAction(ZRNSliceInsertionDeletionAction& action) override;
  void sliceNameEvent(ZRNSliceNameEvent& event) override;
  void sliceSpacingEvent(ZRNSliceSpacingEvent& event) override;
  void sliceImageCalibrationEvent(ZRNSliceImageCalibrationEvent& event) override;

  QListWidget* list;
  QLabel* label;
  QSlider* slider;
};
