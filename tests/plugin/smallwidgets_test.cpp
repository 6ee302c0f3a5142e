/*
 * Drives three small widgets through their calls and reads the result back from their state, their
 * title or a grabbed picture. The angle chart is checked by numbers and by pixels, the image type
 * box by its flag. The help tests open real top-level windows, find the inner widgets by object
 * name and follow sources and titles through back and home. Those windows are shared by the whole
 * application, so each help test ends by closing and deleting them; the one that counts windows
 * relies on this.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "plugin/helpbrowser.h"
#include "plugin/imageselector.h"
#include "plugin/piechart.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Counts visible windows, because a closed browser stays among the top-level widgets until its
// deletion is carried out.
QList<HelpBrowser*> helpWindows() {
  QList<HelpBrowser*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* browser = qobject_cast<HelpBrowser*>(widget); browser && browser->isVisible())
      windows << browser;
  return windows;
}

// Closing just schedules the deletion, and no event loop runs here, so the posted deletions are
// sent by hand.
void closeHelpWindows() {
  for (HelpBrowser* browser : helpWindows()) browser->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST(PieChart, SpansTheAngleSymmetricallyAboutTheVertical) {
  PieChart chart;
  EXPECT_EQ(chart.getSpanAngle(), 2400);
  EXPECT_EQ(chart.getStartAngle(), 480);
  struct Case {
    int angle, span, start;
  };
  // Angles are in sixteenths of a degree: 145 gives 145 * 16 = 2320. The start is (180 - angle) /
  // 2 in whole degrees, so 35 / 2 = 17 and 17 * 16 = 272; for 181, -1 / 2 is 0.
  for (const Case& c : {Case{145, 2320, 272}, Case{181, 2896, 0}, Case{0, 0, 1440},
                        Case{180, 2880, 0}, Case{90, 1440, 720}}) {
    chart.setSpanAngle(c.angle);
    EXPECT_EQ(chart.getSpanAngle(), c.span) << c.angle;
    EXPECT_EQ(chart.getStartAngle(), c.start) << c.angle;
  }
  EXPECT_EQ(chart.sizeHint(), QSize(20, 20));
}

TEST(PieChart, PaintsABlackSegmentOpeningUpwards) {
  PieChart chart;
  chart.resize(45, 45);
  chart.setSpanAngle(90);
  const QImage image = chart.grab().toImage();
  saveGrab(chart, "piechart_90");
  // Centre (22.5, 22.5), radius 17.5: above the centre is inside, below it is not.
  EXPECT_EQ(image.pixelColor(22, 10), QColor(Qt::black));
  // Both points lie within the radius, 13 below and 14 to the left of the centre, so it is the
  // angle that leaves them unpainted.
  EXPECT_NE(image.pixelColor(22, 35), QColor(Qt::black));
  EXPECT_NE(image.pixelColor(8, 22), QColor(Qt::black));
}

TEST(ImageSelector, ReportsPhotographsUntilTicked) {
  ImageSelector selector;
  EXPECT_EQ(selector.title(), "Image type");
  EXPECT_TRUE(selector.isEnabled());
  EXPECT_FALSE(selector.getImageType());
  selector.setImageType(true);
  EXPECT_TRUE(selector.getImageType());
  selector.setImageType(false);
  EXPECT_FALSE(selector.getImageType());
  saveGrab(selector, "imageselector");
}

TEST(HelpBrowser, OpensTheManualAtTheAnchorTitledAfterTheDocument) {
  HelpBrowser* browser = HelpBrowser::showPage("qrc:/html/index.html#hierarchy");
  EXPECT_EQ(browser->size(), QSize(800, 400));
  EXPECT_EQ(browser->windowTitle(), "Help: Vellora user manual");
  auto* text = browser->findChild<QTextBrowser*>("textBrowser");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->source(), QUrl("qrc:/html/index.html#hierarchy"));
  EXPECT_TRUE(text->toPlainText().contains("Hierarchy"));
  saveGrab(*browser, "helpbrowser_hierarchy");
  closeHelpWindows();
}

TEST(HelpBrowser, BackAndHomeReturnToTheSectionFirstShown) {
  HelpBrowser* browser = HelpBrowser::showPage("qrc:/html/index.html#extractTips");
  auto* text = browser->findChild<QTextBrowser*>("textBrowser");
  text->setSource(QUrl("qrc:/html/intro.html"));
  EXPECT_EQ(browser->windowTitle(), "Help: Vellora");
  browser->findChild<QPushButton*>("backButton")->click();
  EXPECT_EQ(text->source(), QUrl("qrc:/html/index.html#extractTips"));
  EXPECT_EQ(browser->windowTitle(), "Help: Vellora user manual");
  // Home goes to the first source, anchor included, and not one step back through the two opened
  // here.
  text->setSource(QUrl("qrc:/html/index.html#analysis"));
  text->setSource(QUrl("qrc:/html/analyse.html"));
  browser->findChild<QPushButton*>("homeButton")->click();
  EXPECT_EQ(text->source(), QUrl("qrc:/html/index.html#extractTips"));
  closeHelpWindows();
}

TEST(HelpBrowser, EachCallOpensAWindowThatEscapeClosesAndDeletes) {
  QPointer<HelpBrowser> first = HelpBrowser::showPage("qrc:/html/index.html#newProject");
  QPointer<HelpBrowser> second = HelpBrowser::showPage("qrc:/html/index.html#newProject");
  EXPECT_EQ(helpWindows().size(), 2);
  // The key triggers the button's shortcut in the active window, so the test waits for activation
  // first.
  first->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(first));
  QTest::keyClick(first, Qt::Key_Escape);
  // A button's shortcut clicks it after a short animation.
  EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 2000));
  ASSERT_FALSE(second.isNull());
  EXPECT_TRUE(second->isVisible());
  closeHelpWindows();
  EXPECT_TRUE(second.isNull());
}

TEST(HelpBrowser, TheManualShowsItsPictures) {
  HelpBrowser* browser = HelpBrowser::showPage("qrc:/html/index.html#extractSinuses");
  auto* text = browser->findChild<QTextBrowser*>("textBrowser");
  // The picture may arrive as a QImage or a QPixmap; it is missing when both are null.
  const QVariant picture = text->document()->resource(QTextDocument::ImageResource,
                                                      QUrl("../images/help_landmarks.png"));
  EXPECT_FALSE(picture.value<QImage>().isNull() && picture.value<QPixmap>().isNull());
  closeHelpWindows();
}
