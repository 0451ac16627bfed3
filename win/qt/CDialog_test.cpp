// Dialogs built from a template, driven through their real widgets.
#include "win/CDialog.h"

#include "win/qt/QtWindow.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <string>

#include "win/CWinApp.h"
#include "win/qt/DialogBuilder.h"
#include "win/qt/DialogUnits.h"
#include "win/testing/qt/TestDialog.h"

namespace {

// Text comes back in the window's own encoding, cut to 255 bytes since GetWindowText keeps one for
// the terminator. An object without a widget gives an empty string.
std::string TextOf(const CWnd* window) {
  char buffer[256];
  window->GetWindowText(buffer, sizeof buffer);
  return buffer;
}

// The control (with its id) that holds the keyboard focus, or 0.
int FocusedControlId() {
  // The focus may sit in a widget nested inside a control, which carries no id of its own, so the
  // walk climbs until an ancestor has one.
  for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
    const QVariant id = widget->property("controlId");
    if (id.isValid()) return id.toInt();
  }
  return 0;
}

class DialogTest : public testing::Test {
 protected:
  // The resources are set for the whole process, so each test installs its own before it
  // constructs a dialog.
  void SetUp() override { AfxSetResources(&TestResources()); }

  // Creates the dialog non-modally and makes it the active window.
  QDialog* Show(TestDialog& dialog) {
    EXPECT_TRUE(dialog.Create());
    auto* window = qobject_cast<QDialog*>(WidgetOf(dialog));
    // Activation completes asynchronously. Without the wait, QApplication::focusWidget() could
    // still be null when a test sends its first key.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
  }

  // Runs dialog modally; act runs inside the modal loop on the dialog's
  // window once it is active. A dialog still open after five seconds is ended with -99.
  static int RunModal(TestDialog& dialog, const std::function<void(QDialog*)>& act) {
    // The timers belong to this call, so none fires after it has returned.
    QObject context;
    // A zero timer fires only once an event loop runs, which here is the one inside DoModal, so
    // the dialog's window exists by then. If the dialog has already ended, there is no window and
    // act is skipped.
    QTimer::singleShot(0, &context, [&dialog, act] {
      auto* window = qobject_cast<QDialog*>(WidgetOf(dialog));
      if (!window) return;
      EXPECT_TRUE(QTest::qWaitForWindowActive(window));
      act(window);
    });
    // No test expects -99, so a dialog that fails to close shows up as a wrong result instead of
    // blocking the run.
    QTimer::singleShot(5000, &context, [&dialog] { dialog.EndDialog(-99); });
    return dialog.DoModal();
  }
};

// Walks the same template the dialog was built from and compares every item with its widget, so
// the expectations follow the template when it changes.
TEST_F(DialogTest, BuildsEveryControlWithItsIdTextAndGeometry) {
  TestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  auto* window = qobject_cast<QDialog*>(WidgetOf(dialog));
  ASSERT_NE(window, nullptr);
  // Dialog units scale with the font, so expected pixels are computed from the font the window
  // really has, not written as fixed numbers.
  const DialogBaseUnits base = BaseUnitsOf(window->font());
  auto px = [&](int x) { return DialogUnitsToPixelsX(x, base); };
  auto py = [&](int y) { return DialogUnitsToPixelsY(y, base); };

  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Проверка"));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(window->minimumSize(), QSize(px(392), py(190)));
  EXPECT_EQ(window->maximumSize(), QSize(px(392), py(190)));
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(QFontInfo(window->font()).family(), QString::fromUtf8(kDialogFallbackFamily));

  int groupBoxes = 0;
  int labels = 0;
  for (const DialogItemTemplate& item : TestDialogTemplate().items) {
    SCOPED_TRACE(item.text);
    QWidget* widget = nullptr;
    // Items with id -1 cannot be told apart by id. For them widget stays null here and is found by
    // its type in the switch below.
    if (item.id != -1) {
      widget = window->findChild<QWidget*>(QStringLiteral("control_%1").arg(item.id));
      ASSERT_NE(widget, nullptr);
      EXPECT_EQ(widget, FindDialogControl(window, item.id));
      EXPECT_EQ(widget->property("controlId").toInt(), item.id);
    }
    QRect expected(px(item.x), py(item.y), px(item.cx), py(item.cy));
    switch (item.cls) {
      case ControlClass::Edit:
        ASSERT_NE(qobject_cast<QLineEdit*>(widget), nullptr);
        EXPECT_TRUE(qobject_cast<QLineEdit*>(widget)->hasFrame());
        break;
      case ControlClass::ComboBox: {
        auto* combo = qobject_cast<QComboBox*>(widget);
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->isEditable());
        EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert);
        // The template's height for a combo box includes its dropped list, so only the position
        // and width are taken from the item.
        expected.setHeight(combo->sizeHint().height());  // the closed box
        break;
      }
      case ControlClass::ListView: {
        auto* list = qobject_cast<QTreeWidget*>(widget);
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->isHeaderHidden());
        EXPECT_FALSE(list->rootIsDecorated());
        EXPECT_FALSE(list->isSortingEnabled());
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
        break;
      }
      case ControlClass::Progress: {
        auto* bar = qobject_cast<QProgressBar*>(widget);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_FALSE(bar->isTextVisible());
        break;
      }
      case ControlClass::Button:
        // The low four bits of the style hold the kind of button and the higher bits hold flags
        // such as WS_TABSTOP, so the mask must come before the comparison.
        if ((item.style & 0xF) == BS_GROUPBOX) {
          const auto boxes = window->findChildren<QGroupBox*>();
          ASSERT_EQ(boxes.size(), 1);
          widget = boxes.first();
          EXPECT_EQ(boxes.first()->title(), QString::fromUtf8(item.text));
          ++groupBoxes;
        } else {
          auto* button = qobject_cast<QPushButton*>(widget);
          ASSERT_NE(button, nullptr);
          EXPECT_EQ(button->isDefault(), (item.style & 0xF) == BS_DEFPUSHBUTTON);
          EXPECT_EQ(TextOf(dialog.GetDlgItem(item.id)), item.text);
        }
        break;
      case ControlClass::Static: {
        const auto found = window->findChildren<QLabel*>();
        ASSERT_EQ(found.size(), 1);
        widget = found.first();
        EXPECT_EQ(found.first()->text(), QString::fromUtf8(item.text));
        ++labels;
        break;
      }
    }
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), expected);
    // Checked in both directions: a tab stop must accept the focus, and a control without the
    // style must refuse it.
    EXPECT_EQ(widget->focusPolicy() != Qt::NoFocus, (item.style & WS_TABSTOP) != 0);
  }
  // The size checks in the loop show that the window has one of each; these counters show that the
  // template had one too, so those branches really ran.
  EXPECT_EQ(groupBoxes, 1);
  EXPECT_EQ(labels, 1);

  // Members bound by DDX_Control come back from GetDlgItem; controls that
  // no member holds get an object of the layer's own.
  EXPECT_EQ(dialog.GetDlgItem(kIdPhone), &dialog.m_Phone);
  EXPECT_EQ(dialog.GetDlgItem(kIdStreet), &dialog.m_Street);
  EXPECT_NE(dialog.GetDlgItem(kIdName), nullptr);
  EXPECT_EQ(dialog.GetDlgItem(4711), nullptr);
  EXPECT_EQ(dialog.GetSystemMenu(false), nullptr);
  EXPECT_EQ(TextOf(&dialog), "Проверка");
}

TEST_F(DialogTest, InitialisesBeforeShowingAndFocusesTheFirstTabStop) {
  TestDialog dialog;
  Show(dialog);
  EXPECT_FALSE(dialog.visibleDuringInit);
  EXPECT_TRUE(dialog.attachedDuringInit);
  EXPECT_TRUE(WidgetOf(dialog)->isVisible());
  EXPECT_EQ(FocusedControlId(), kIdPhone);
  EXPECT_EQ(dialog.m_Results.GetColumnCount(), 3);

  // The member objects outlive their widgets, so destroying the window must clear their handles. A
  // detached object then answers with length 0 instead of reaching a deleted widget.
  dialog.DestroyWindow();
  EXPECT_EQ(WidgetOf(dialog), nullptr);
  EXPECT_EQ(WidgetOf(dialog.m_Phone), nullptr);  // detached with the window
  EXPECT_EQ(dialog.m_Phone.GetWindowTextLength(), 0);
}

TEST_F(DialogTest, TabFollowsTheTemplateOrderOfTabStops) {
  TestDialog dialog;
  Show(dialog);
  // The focus starts on kIdPhone and there are five stops, so the fifth Tab wraps round to
  // kIdPhone and the sixth reaches kIdStreet again. Backtab from there must lead to kIdPhone.
  const int expected[] = {kIdStreet, kIdResults, kIdSearch, IDOK, kIdPhone, kIdStreet};
  for (int id : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(FocusedControlId(), id);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(FocusedControlId(), kIdPhone);
}

TEST_F(DialogTest, EnterInAnyInputRunsTheDefaultButtonAndAddsNothingToTheStreetBox) {
  TestDialog dialog;
  Show(dialog);
  const struct Case {
    int id;
    const char* typed;
  } cases[] = {{kIdPhone, "123"}, {kIdStreet, "Ленина"}, {kIdResults, ""}};
  // Runs on across the cases: three controls with two Enter keys each make six searches, and each
  // key must add exactly one.
  int searches = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    FindDialogControl(WidgetOf(dialog), c.id)->setFocus();
    ASSERT_EQ(FocusedControlId(), c.id);
    TypeText(QApplication::focusWidget(), c.typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.searches, ++searches);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);  // the keypad's
    EXPECT_EQ(dialog.searches, ++searches);
  }
  // An editable combo box can add its text to the list on Enter; the count shows that this one
  // does not.
  EXPECT_EQ(dialog.m_Street.GetCount(), 0);
  // This control's text is in CP1251, one byte for each Cyrillic letter: the six letters typed
  // give six bytes, where UTF-8 would give twelve.
  EXPECT_EQ(TextOf(&dialog.m_Street), "\xCB\xE5\xED\xE8\xED\xE0");  // kept in the input
  EXPECT_TRUE(WidgetOf(dialog)->isVisible());
}

TEST_F(DialogTest, ButtonClickGoesThroughTheMessageMapOneHandlerAtATime) {
  TestDialog dialog;
  Show(dialog);
  QTest::mouseClick(FindDialogControl(WidgetOf(dialog), kIdSearch), Qt::LeftButton);
  EXPECT_EQ(dialog.searches, 1);
  // A command raised while a handler is still running is dropped. CPopupMenu::Track relies on the
  // same rule when it queues its command until the handler has returned.
  EXPECT_FALSE(dialog.nestedCommandRouted);
  EXPECT_TRUE(dialog.OnCommand(kIdSearch));
  EXPECT_EQ(dialog.searches, 2);
  EXPECT_FALSE(dialog.OnCommand(4711));  // no entry, not OK or Cancel
  EXPECT_FALSE(dialog.OnSysCommand(0x10, 0));
  EXPECT_EQ(dialog.OnQueryDragIcon(), nullptr);
}

TEST_F(DialogTest, HeaderClickNotifiesWithTheColumn) {
  TestDialog dialog;
  Show(dialog);
  auto* list = qobject_cast<QTreeWidget*>(FindDialogControl(WidgetOf(dialog), kIdResults));
  QHeaderView* header = list->header();
  // The columns are clicked out of order, so iSubItem can match only if it comes from the section
  // clicked.
  for (int column : {1, 0, 2}) {
    SCOPED_TRACE(column);
    // The point is in the viewport's coordinates, because the header receives its mouse events
    // there. It lies a little inside the section, away from the edge where a press could start a
    // resize.
    const QPoint point(header->sectionViewportPosition(column) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    ASSERT_FALSE(dialog.columnClicks.empty());
    const NMLISTVIEW& notification = dialog.columnClicks.back();
    EXPECT_EQ(notification.hdr.idFrom, kIdResults);
    EXPECT_EQ(notification.hdr.code, LVN_COLUMNCLICK);
    EXPECT_EQ(notification.iSubItem, column);
  }
  EXPECT_EQ(dialog.columnClicks.size(), 3u);
}

TEST_F(DialogTest, EscCloseBoxAndButtonsEndTheModalDialog) {
  const struct Case {
    const char* what;
    std::function<void(QDialog*)> act;
    int result;
  } cases[] = {
      {"Esc in the focused input",
       [](QDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, IDCANCEL},
      {"close box", [](QDialog* window) { window->close(); }, IDCANCEL},
      {"IDOK button",
       [](QDialog* window) { QTest::mouseClick(FindDialogControl(window, IDOK), Qt::LeftButton); }, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDialog dialog;
    EXPECT_EQ(RunModal(dialog, c.act), c.result);
    EXPECT_EQ(WidgetOf(dialog), nullptr);  // destroyed when DoModal returns
    // Ending the dialog by any of these ways must not run the default button's handler as well.
    EXPECT_EQ(dialog.searches, 0);
  }
}

TEST_F(DialogTest, EnterInTheModalDialogRunsTheDefaultButton) {
  TestDialog dialog;
  const int result = RunModal(dialog, [&dialog](QDialog* window) {
    TypeText(QApplication::focusWidget(), "5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Escape is sent only if Enter ran the search. Otherwise the dialog is left to the timeout or
    // to its own result, and the checks below fail.
    if (dialog.searches == 1) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    (void)window;
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dialog.searches, 1);
}

TEST_F(DialogTest, EndDialogDuringInitialisationReturnsAtOnce) {
  TestDialog dialog;
  // Ends the dialog before its modal loop starts. If that early end were lost, the dialog would
  // stay open until the timeout and return -99 instead of IDOK.
  dialog.endDuringInit = true;
  EXPECT_EQ(RunModal(dialog, [](QDialog*) {}), IDOK);
}

TEST_F(DialogTest, PaintGoesToTheMapAndDefaultPaintsTheWindow) {
  TestDialog dialog;
  QDialog* window = Show(dialog);
  // Showing the window may already have painted it, so later paints are counted from here.
  const int before = dialog.paints;
  const QImage image = window->grab().toImage();
  EXPECT_GT(dialog.paints, before);
  // repaint() paints before it returns, so together with the grab at least two paints have been
  // added by the next check.
  window->repaint();
  EXPECT_GT(dialog.paints, before + 1);
  // Where no control lies, the window's own background shows.
  EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() / 2 + 10),
            window->palette().color(QPalette::Window));
}

// Opens a second dialog modally from a handler, as an About button does.
class OpenerDialog : public CDialog {
 public:
  OpenerDialog() : CDialog(kTestDialogId) {}
  const MessageMap* GetMessageMap() const override {
    // Both tables are static because the caller receives a pointer to the map. Linking to the base
    // class's map keeps its entries reachable from this dialog.
    static const MessageMapEntry entries[] = {OnButtonClicked(kIdSearch, &OpenerDialog::OnAbout)};
    static const MessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
  }
  // Runs a second modal loop while the opener's own handler is still on the stack. The results are
  // copied into fields, because the second dialog is gone when the handler returns.
  void OnAbout() {
    TestDialog about;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
      auto* window = qobject_cast<QDialog*>(WidgetOf(about));
      // Read while the second dialog is open, since its window is destroyed by the time DoModal
      // returns.
      ownerOfAbout = window->parentWidget();
      EXPECT_TRUE(QTest::qWaitForWindowActive(window));
      // This click must reach the second dialog's handler although the opener is still handling
      // its own click: the block on nested commands holds for one dialog, not for all.
      QTest::mouseClick(FindDialogControl(window, kIdSearch), Qt::LeftButton);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QTimer::singleShot(5000, &context, [&about] { about.EndDialog(-99); });
    aboutResult = about.DoModal();
    aboutSearches = about.searches;
  }
  QWidget* ownerOfAbout = nullptr;
  int aboutResult = 0;
  int aboutSearches = 0;
};

TEST_F(DialogTest, HandlerRunsASecondDialogOwnedByTheMainWindow) {
  CWinApp app;
  OpenerDialog opener;
  // The second dialog is constructed without a parent, so its owner is expected to come from the
  // application's main window.
  app.m_pMainWnd = &opener;
  ASSERT_TRUE(opener.Create());
  // The click returns only after the second dialog has closed, so the fields can be checked
  // straight away.
  QTest::mouseClick(FindDialogControl(WidgetOf(opener), kIdSearch), Qt::LeftButton);
  EXPECT_EQ(opener.aboutResult, IDCANCEL);
  EXPECT_EQ(opener.aboutSearches, 1);  // its own handlers ran meanwhile
  EXPECT_EQ(opener.ownerOfAbout, WidgetOf(opener));
  // opener is destroyed before app, so the pointer is cleared while the object it names still
  // exists.
  app.m_pMainWnd = nullptr;
}

TEST_F(DialogTest, MissingTemplateCreatesNoWindow) {
  CDialog dialog(4711);
  // -1 tells a dialog that could not be created from one ended with IDOK or IDCANCEL.
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_FALSE(dialog.Create());
  EXPECT_EQ(WidgetOf(dialog), nullptr);
}

// Binds an edit member to whatever id it is given, so a test can choose a control of another class
// or an id that no control has.
class MisboundDialog : public CDialog {
 public:
  explicit MisboundDialog(int id) : CDialog(kTestDialogId), m_id(id) {}
  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, m_id, m_edit); }

 private:
  int m_id;
  CEdit m_edit;
};

TEST_F(DialogTest, BindingAControlOfAnotherClassOrNoneEndsTheProgram) {
  // kIdStreet is a combo box, which a CEdit cannot stand for, and 4711 is no control at all.
  for (int id : {kIdStreet, 4711}) {
    SCOPED_TRACE(id);
    // The statement runs in a child process, so the exit with code 1 ends only the child. The
    // message is matched against what the child wrote to stderr.
    EXPECT_EXIT(
        {
          MisboundDialog dialog(id);
          dialog.Create();
        },
        testing::ExitedWithCode(1), "Fatal error");
  }
}

}  // namespace
