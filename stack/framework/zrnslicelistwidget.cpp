/*
 * Shows the slices of one stack as a list with a slider below, and keeps both in step with the
 * stack through event and action handlers. The list runs backwards, with the highest slice index
 * in row 0, while the slider value equals the slice index, so row = count - 1 - index converts
 * either way. Each entry carries a plain pointer to its slice, which must stay alive while listed.
 * The stack itself is not stored but taken from the first entry, and the handlers for whole-stack
 * events use that to ignore other stacks.
 */
#include "stack/framework/zrnslicelistwidget.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "stack/framework/zrnsliceinsertiondeletionaction.h"
#include "stack/framework/zrnstack.h"
#include "stack/stackslice.h"

namespace {

// newEntry() stores the slice pointer under this role and sliceOf() reads it back.
constexpr int sliceRole = Qt::UserRole;

}  // namespace

ZRNSliceListWidget::ZRNSliceListWidget(QWidget* parent) : QWidget(parent) {
  qRegisterMetaType<StackSlice*>("StackSlice*");
  list = new QListWidget(this);
  label = new QLabel(this);
  slider = new QSlider(Qt::Horizontal, this);
  connect(list, &QListWidget::itemSelectionChanged, this, &ZRNSliceListWidget::selectionChanged);
  connect(list, &QListWidget::currentRowChanged, this, &ZRNSliceListWidget::currentRowChange);
  connect(slider, &QSlider::valueChanged, this, &ZRNSliceListWidget::sliderValueChange);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label);
  layout->addWidget(list);
  layout->addWidget(slider);
  // Comes last, since it uses the list, the label and the slider.
  clear();
}

void ZRNSliceListWidget::setStack(ZRNStack& stack) {
  list->clear();
  // Goes from the last slice down, because addSlice() appends at the bottom; the slider range is
  // set once all are in.
  for (int i = stack.getNumSlices() - 1; i >= 0; --i) addSlice(*stack.getSlice(i));
  updateSliderRange();
  slider->setEnabled(true);
}

void ZRNSliceListWidget::addSlice(StackSlice& slice) {
  list->addItem(newEntry(slice));
  updateLabel();
}

void ZRNSliceListWidget::removeSlice(StackSlice& slice) {
  const int row = rowOf(&slice);
  if (row < 0) return;
  // takeItem() only hands the entry over, so it must be deleted here; the slice is untouched.
  delete list->takeItem(row);
  updateLabel();
}

void ZRNSliceListWidget::clear() {
  list->clear();
  slider->setEnabled(false);
  {
    // Keeps the reset from being handled as a move of the slider.
    const QSignalBlocker blocker(slider);
    slider->setValue(0);
  }
  updateLabel();
}

void ZRNSliceListWidget::setSelectedSlice(const StackSlice& slice) {
  // Silences only this widget's own signals; the list and the slider still emit theirs. For a
  // slice that is not listed, every entry is deselected and the slider stays where it is.
  const QSignalBlocker blocker(this);
  for (int row = 0; row < list->count(); ++row) {
    QListWidgetItem* entry = list->item(row);
    const bool selected = sliceOf(*entry) == &slice;
    entry->setSelected(selected);
    if (!selected) continue;
    list->scrollToItem(entry);
    // With 5 entries, row 1 gives slider value 3, the slice's index.
    slider->setValue(list->count() - row - 1);
  }
}

std::vector<StackSlice*> ZRNSliceListWidget::selectedSlices() const {
  std::vector<StackSlice*> slices;
  for (const QListWidgetItem* entry : list->selectedItems()) slices.push_back(sliceOf(*entry));
  return slices;
}

void ZRNSliceListWidget::updateLabel() {
  label->setText(QStringLiteral("Slices [%1]").arg(list->count()));
}

// "R " marks a slice with a registration, "- " one without; a change of registration therefore
// needs only new texts.
QString ZRNSliceListWidget::buildSliceText(const StackSlice& slice) const {
  const QString mark = slice.getRegistration().isNull() ? QStringLiteral("- ") : QStringLiteral("R ");
  return mark + QString::fromStdString(slice.getName());
}

// White means that position and calibration equal the stack's defaults, grey that one of them
// differs or that there is no stack.
QIcon ZRNSliceListWidget::buildSliceIcon(const StackSlice& slice) const {
  // A throwaway pixmap gives access to the font metrics that set the icon's size.
  QPixmap probe(10, 10);
  int side = QPainter(&probe).fontMetrics().lineSpacing();
  // A line spacing of 17 gives a side of 9, while 8 or less is kept, so the side does not fall to
  // zero.
  if (side > 8) side -= 8;
  const Stack* stack = slice.getStack();
  const bool defaults = stack &&
                        slice.getRelativePosition() == stack->getDefaultRelativePosition() &&
                        !(slice.getPixelCalibration() != stack->getDefaultPixelCalibration());
  QPixmap picture(side, side);
  picture.fill(QColor(defaults ? 255 : 128, defaults ? 255 : 128, defaults ? 255 : 128, 255));
  QPainter painter(&picture);
  painter.setPen(QPen(QBrush(Qt::black), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.drawRect(QRectF(0, 0, side, side));
  // Painting must end before the pixmap is copied into the icon.
  painter.end();
  return QIcon(picture);
}

void ZRNSliceListWidget::currentRowChange(int row) {
  // Without the blocker, sliderValueChange() would answer and select the entry again.
  const QSignalBlocker blocker(slider);
  slider->setValue(list->count() - row - 1);
}

void ZRNSliceListWidget::sliderValueChange(int value) {
  QListWidgetItem* entry = list->item(list->count() - value - 1);
  // Values outside the list find no entry: with an empty list, value 0 asks for row -1.
  if (!entry) return;
  list->scrollToItem(entry);
  entry->setSelected(true);
}

StackSlice* ZRNSliceListWidget::sliceOf(const QListWidgetItem& entry) {
  return entry.data(sliceRole).value<StackSlice*>();
}

int ZRNSliceListWidget::rowOf(const StackSlice* slice) const {
  for (int row = 0; row < list->count(); ++row)
    if (sliceOf(*list->item(row)) == slice) return row;
  return -1;
}

// The entry has no owner yet; the caller must put it into the list, which then deletes it.
QListWidgetItem* ZRNSliceListWidget::newEntry(StackSlice& slice) const {
  auto* entry = new QListWidgetItem(buildSliceIcon(slice), buildSliceText(slice));
  entry->setData(sliceRole, QVariant::fromValue(&slice));
  return entry;
}

// The first entry stands for all, so the list must hold slices of one stack only. An empty list
// shows none.
const Stack* ZRNSliceListWidget::shownStack() const {
  return list->count() > 0 ? sliceOf(*list->item(0))->getStack() : nullptr;
}

bool ZRNSliceListWidget::shows(const ZRNStack* stack) const {
  // Without the null check, an empty list would match an event that has no stack.
  return stack && shownStack() == static_cast<const Stack*>(stack);
}

void ZRNSliceListWidget::updateSliderRange() {
  // Five entries give 0 to 4, an empty list 0 to 0. Call it after the list has changed; if the
  // range cuts off the current value, the slider moves and sliderValueChange() selects the entry
  // there.
  slider->setRange(0, std::max(0, list->count() - 1));
}

void ZRNSliceListWidget::rebuildTexts() {
  for (int row = 0; row < list->count(); ++row)
    list->item(row)->setText(buildSliceText(*sliceOf(*list->item(row))));
}

// Needed when the stack's spacing or calibration changes, as the icon colour depends on its
// defaults.
void ZRNSliceListWidget::rebuildIcons() {
  for (int row = 0; row < list->count(); ++row)
    list->item(row)->setIcon(buildSliceIcon(*sliceOf(*list->item(row))));
}

// A null or unlisted slice matches no entry, so it is never dereferenced.
void ZRNSliceListWidget::rebuildEntriesOf(const StackSlice* slice) {
  for (int row = 0; row < list->count(); ++row) {
    QListWidgetItem* entry = list->item(row);
    if (sliceOf(*entry) != slice) continue;
    entry->setText(buildSliceText(*slice));
    entry->setIcon(buildSliceIcon(*slice));
  }
}

void ZRNSliceListWidget::stackCloseEvent(ZRNStackCloseEvent& event) {
  if (shows(event.getStack())) clear();
}

void ZRNSliceListWidget::stackRegistrationEvent(ZRNStackRegistrationEvent& event) {
  if (shows(event.getStack())) rebuildTexts();
}

void ZRNSliceListWidget::stackSliceSpacingEvent(ZRNStackSliceSpacingEvent& event) {
  if (shows(event.getStack())) rebuildIcons();
}

void ZRNSliceListWidget::stackImageCalibrationEvent(ZRNStackImageCalibrationEvent& event) {
  if (shows(event.getStack())) rebuildIcons();
}

void ZRNSliceListWidget::processSliceInsertionDeletionAction(
    ZRNSliceInsertionDeletionAction& action) {
  StackSlice& slice = action.getSlice();
  const bool listed = rowOf(&slice) >= 0;
  // Ownership tells the result: an owned slice is out of the stack and must leave the list,
  // whether it was deleted or its insertion reverted.
  if (action.ownsSlice()) {
    if (!listed) return;
    removeSlice(slice);
  } else {
    const Stack* stack = slice.getStack();
    if (listed || !stack || shownStack() != stack) return;
    // The stack already counts the slice but the list does not, so no 1 is subtracted: with 4
    // entries and the slice at index 1 of now 5, it goes to row 3.
    const int row = list->count() - stack->findSlice(slice);
    list->insertItem(std::clamp(row, 0, list->count()), newEntry(slice));
    updateLabel();
  }
  updateSliderRange();
}

// No stack check is needed here, since a slice of another stack matches no entry.
void ZRNSliceListWidget::sliceNameEvent(ZRNSliceNameEvent& event) {
  rebuildEntriesOf(event.getSlice());
}

void ZRNSliceListWidget::sliceSpacingEvent(ZRNSliceSpacingEvent& event) {
  rebuildEntriesOf(event.getSlice());
}

// Only this slice's calibration is compared anew with the stack's default, so the other icons stay
// valid.
void ZRNSliceListWidget::sliceImageCalibrationEvent(ZRNSliceImageCalibrationEvent& event) {
  rebuildEntriesOf(event.getSlice());
}
