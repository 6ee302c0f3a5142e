// The channel editor and the slice list widget, headless.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QtTest/QSignalSpy>

#include "stack/framework/zrnactionhistory.h"
#include "stack/framework/zrnchanneleditor.h"
#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnsliceinsertiondeletionaction.h"
#include "stack/framework/zrnslicelistwidget.h"
#include "tests/stack/framework_testing.h"

namespace {

// The name must be the object name of an existing radio button: findChild gives null for an
// unknown one, and the callers dereference the result at once.
QRadioButton* button(ZRNChannelEditor& editor, const char* name) {
  return editor.findChild<QRadioButton*>(QString::fromLatin1(name));
}

struct SliceList {
  // A QWidget needs a QApplication before it is constructed. The comma expression creates the
  // application first and then yields the null parent for the widget.
  SliceList() : widget((ensureApplication(), nullptr)) {}
  QListWidget& list() { return *widget.findChild<QListWidget*>(); }
  QSlider& slider() { return *widget.findChild<QSlider*>(); }
  QString label() { return widget.findChild<QLabel*>()->text(); }
  QStringList texts() {
    QStringList result;
    for (int row = 0; row < list().count(); ++row) result << list().item(row)->text();
    return result;
  }
  // Samples one pixel close to the top left corner, which is enough to tell a white icon from a
  // grey one.
  QColor iconColour(int row) {
    return list().item(row)->icon().pixmap(64, 64).toImage().pixelColor(2, 2);
  }
  ZRNSliceListWidget widget;
};

}  // namespace

// Single-channel content fixes the choice and closes the group box, while full colour or no
// content opens it with the intensity button checked.
TEST(ZRNChannelEditor, OpensTheChoiceOnlyForColourContent) {
  ensureApplication();
  ZRNChannelEditor editor(nullptr);
  QGroupBox* group = editor.findChild<QGroupBox*>();
  EXPECT_EQ(group->title(), "Channel selector ");
  EXPECT_FALSE(group->isEnabled());
  EXPECT_EQ(editor.getChannel(), GrayContent);
  struct Case {
    ImageColorContent content;
    const char* on;
    bool open;
  };
  // Each row gives the content set, the button that must end up checked, and whether the user may
  // then choose another.
  const Case cases[] = {{GrayContent, "intensityButton", false},
                        {RedOnlyContent, "redButton", false},
                        {GreenOnlyContent, "greenButton", false},
                        {BlueOnlyContent, "blueButton", false},
                        {FullColorContent, "intensityButton", true},
                        {NoContent, "intensityButton", true}};
  for (const Case& c : cases) {
    editor.setChannel(c.content);
    EXPECT_TRUE(button(editor, c.on)->isChecked()) << c.content;
    EXPECT_EQ(group->isEnabled(), c.open) << c.content;
    // Counts the checked buttons, so a button left on from the previous case would give 2 and
    // fail.
    int on = 0;
    for (QRadioButton* b : editor.findChildren<QRadioButton*>()) on += b->isChecked();
    EXPECT_EQ(on, 1);
  }
  editor.setChannel(GreenOnlyContent);
  EXPECT_EQ(editor.getChannel(), GreenOnlyContent);
  editor.setChannel(ImageColorContent(6));  // unknown: nothing changes
  EXPECT_EQ(editor.getChannel(), GreenOnlyContent);
  EXPECT_FALSE(group->isEnabled());
  // The channel read back follows the checked button, not the content passed in: full colour
  // checks the intensity button, so GrayContent is returned.
  editor.setChannel(FullColorContent);
  EXPECT_EQ(editor.getChannel(), GrayContent);
  // The group is open again after full colour. A click does nothing on a disabled button, so this
  // step depends on the line that set full colour.
  button(editor, "blueButton")->click();
  EXPECT_EQ(editor.getChannel(), BlueOnlyContent);
  // The editor's setEnabled acts on the group box inside it; the editor widget itself stays
  // enabled.
  editor.setEnabled(false);
  EXPECT_FALSE(group->isEnabled());
  EXPECT_TRUE(editor.isEnabled());
  editor.grab().save(QStringLiteral("/tmp/vellora_channel_editor.png"));
}

// Row and slice index run in opposite directions: with three slices, row r shows slice 2 - r. The
// slider counts by slice index, so its range is 0 to 2.
TEST(ZRNSliceListWidget, StartsEmptyAndListsAStackLastSliceFirst) {
  SliceList view;
  EXPECT_EQ(view.list().count(), 0);
  EXPECT_EQ(view.label(), "Slices [0]");
  EXPECT_FALSE(view.slider().isEnabled());
  EXPECT_EQ(view.slider().value(), 0);

  ObservableStack fixture;
  view.widget.setStack(*fixture.stack);
  EXPECT_EQ(view.texts(), (QStringList{"- s2", "- s1", "- s0"}));
  EXPECT_EQ(view.label(), "Slices [3]");
  EXPECT_TRUE(view.slider().isEnabled());
  EXPECT_EQ(view.slider().minimum(), 0);
  EXPECT_EQ(view.slider().maximum(), 2);
  // Row 2 is the last row and so holds slice 0. The item carries the slice pointer itself, and the
  // type name check guards the metatype under which it is stored.
  const QVariant data = view.list().item(2)->data(256);
  EXPECT_EQ(QString::fromLatin1(data.typeName()), "StackSlice*");
  EXPECT_EQ(data.value<StackSlice*>(), fixture.slice(0));

  // QSlider emits valueChanged only when the value differs. Going through 2 makes the step to 0 a
  // real change whatever the value was before, so the list selection has to follow.
  view.slider().setValue(2);
  view.slider().setValue(0);
  EXPECT_EQ(view.widget.selectedSlices(), std::vector<StackSlice*>{fixture.slice(0)});
  view.widget.resize(200, 240);
  view.widget.grab().save(QStringLiteral("/tmp/vellora_slice_list.png"));
}

// The mark is "R" for a slice whose registration differs from the default one and "-" otherwise.
// It is read when the stack is set and again when a registration event for that stack arrives.
TEST(ZRNSliceListWidget, RegistrationMarksFollowTheRegistrationEvent) {
  SliceList view;
  ObservableStack fixture, other;
  Registration shifted;
  shifted.setHorShift(3);
  fixture.slice(1)->setRegistration(shifted);
  view.widget.setStack(*fixture.stack);
  EXPECT_EQ(view.texts(), (QStringList{"- s2", "R s1", "- s0"}));
  // Changing the slice sends nothing to the widget by itself, so the old mark stays until the
  // event for this stack is delivered.
  fixture.slice(1)->setRegistration(Registration());
  // An event of another stack reaches the same widget and must not refresh it, otherwise the stale
  // "R" would already be gone in the next check.
  ZRNStackRegistrationEvent foreign(*other.stack);
  ZRNEventServer::notifyEvent(foreign);
  EXPECT_EQ(view.texts(), (QStringList{"- s2", "R s1", "- s0"}));
  ZRNStackRegistrationEvent own(*fixture.stack);
  ZRNEventServer::notifyEvent(own);
  EXPECT_EQ(view.texts(), (QStringList{"- s2", "- s1", "- s0"}));
}

// Three slices are renamed but only one announcement concerns a listed slice, so just that row may
// change. The rotation of 5 gives the slice its "R", which has to survive the rewriting of the
// text.
TEST(ZRNSliceListWidget, ARenamedSliceUpdatesOnlyItsEntry) {
  SliceList view;
  ObservableStack fixture, other;
  Registration turned;
  turned.setRotationAngle(5);
  fixture.slice(0)->setRegistration(turned);
  view.widget.setStack(*fixture.stack);
  fixture.slice(0)->setName("renamed");
  // No event is sent for this name, so row 0 still reads "s2" at the end; a widget that refilled
  // the whole list would show the new name.
  fixture.slice(2)->setName("unannounced");
  other.slice(0)->setName("elsewhere");
  ZRNSliceNameEvent foreign(*other.slice(0));
  ZRNEventServer::notifyEvent(foreign);
  ZRNSliceNameEvent event(*fixture.slice(0));
  ZRNEventServer::notifyEvent(event);
  EXPECT_EQ(view.texts(), (QStringList{"- s2", "- s1", "R renamed"}));
}

// A white icon stands for a slice that keeps to the stack's values and a grey one for a slice that
// departs from them, here by its position or its pixel width.
TEST(ZRNSliceListWidget, IconsShowSlicesThatLeaveTheStackDefaults) {
  SliceList view;
  ObservableStack fixture;
  view.widget.setStack(*fixture.stack);
  EXPECT_EQ(view.iconColour(1), QColor(255, 255, 255));
  // Slice 1 is in row 1. After its spacing event that icon turns grey while row 0 stays white.
  fixture.slice(1)->setRelativePosition(7.5f);
  ZRNSliceSpacingEvent spacing(*fixture.slice(1));
  ZRNEventServer::notifyEvent(spacing);
  EXPECT_EQ(view.iconColour(1), QColor(128, 128, 128));
  EXPECT_EQ(view.iconColour(0), QColor(255, 255, 255));
  PixelCalibration calibration = fixture.slice(2)->getPixelCalibration();
  calibration.setPixelWidth(0.25f);
  fixture.slice(2)->setPixelCalibration(calibration);
  // Slice 2 gets a new pixel width but no event of its own; the calibration event of the whole
  // stack has to refresh its icon in row 0.
  ZRNStackImageCalibrationEvent stackWide(*fixture.stack);
  ZRNEventServer::notifyEvent(stackWide);
  EXPECT_EQ(view.iconColour(0), QColor(128, 128, 128));
}

// A selection made by the program moves the list and the slider silently. A change of the current
// row in the list emits the signal, as when the user clicks.
TEST(ZRNSliceListWidget, OnlyTheUsersSelectionIsSignalled) {
  SliceList view;
  ObservableStack fixture;
  view.widget.setStack(*fixture.stack);
  QSignalSpy spy(&view.widget, &ZRNSliceListWidget::selectionChanged);
  view.widget.setSelectedSlice(*fixture.slice(1));
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(view.widget.selectedSlices(), std::vector<StackSlice*>{fixture.slice(1)});
  EXPECT_EQ(view.slider().value(), 1);
  // Row 0 shows slice 2, hence the slider value of 2 afterwards. The number of signals for one
  // such change is left open, so the test asks for at least one.
  view.list().setCurrentRow(0);  // as a click would
  EXPECT_GE(spy.count(), 1);
  EXPECT_EQ(view.slider().value(), 2);
}

TEST(ZRNSliceListWidget, ADeletedSliceLeavesTheListBeforeTheNextRegistrationEvent) {
  SliceList view;
  ObservableStack fixture;
  view.widget.setStack(*fixture.stack);
  ZRNActionHistory& history = *fixture.stack->history();
  // From the push on the action belongs to the history, so the test never deletes it.
  auto* deletion = new ZRNSliceInsertionDeletionAction(*fixture.slice(2));
  deletion->setDeletionMode();
  // The push carries the deletion out, and the open and close calls around it make it one step for
  // undo and redo.
  history.openStep();
  history.push(deletion, true);
  history.closeStep();
  // The test has sent no event itself at this point: the list must follow the action on its own,
  // and likewise for undo.
  EXPECT_EQ(view.texts(), (QStringList{"- s1", "- s0"}));
  EXPECT_EQ(view.slider().maximum(), 1);
  history.undo();
  EXPECT_EQ(view.texts(), (QStringList{"- s2", "- s1", "- s0"}));
  // The redo takes the slice out again, so that it is the action and not the stack that holds it
  // when the history is cleared.
  history.redo();
  history.clear();  // the action deletes the slice it holds
  // Reads every listed slice: AddressSanitizer would catch a freed one.
  ZRNStackRegistrationEvent event(*fixture.stack);
  ZRNEventServer::notifyEvent(event);
  EXPECT_EQ(view.texts(), (QStringList{"- s1", "- s0"}));
  EXPECT_EQ(view.label(), "Slices [2]");
}

// Only the close event of the displayed stack empties the list, and it has to do so while that
// stack still exists.
TEST(ZRNSliceListWidget, ClosingItsStackEmptiesTheList) {
  SliceList view;
  ObservableStack fixture, other;
  view.widget.setStack(*fixture.stack);
  ZRNStackCloseEvent foreign(*other.stack);
  ZRNEventServer::notifyEvent(foreign);
  EXPECT_EQ(view.list().count(), 3);
  ZRNStackCloseEvent close(*fixture.stack);
  ZRNEventServer::notifyEvent(close);
  EXPECT_EQ(view.list().count(), 0);
  EXPECT_EQ(view.label(), "Slices [0]");
  EXPECT_FALSE(view.slider().isEnabled());
  // The displayed stack is freed here while the widget goes on receiving events. The last event
  // has no expectation after it: a pointer kept to the old stack would show up as a crash or a
  // sanitizer report.
  fixture.stack.reset();
  ZRNStackRegistrationEvent after(*other.stack);
  ZRNEventServer::notifyEvent(after);
}
