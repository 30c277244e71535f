/*
 * Operates widgets as a person would, with synthetic mouse, key, input method and wheel events.
 * Click is the base of button presses, list picking, typing and moving the focus away: it settles
 * the layout, scrolls the widget into sight, activates its window and refuses a spot that
 * something else covers. Keys go to the focused widget unless a target is given, so typing depends
 * on an earlier click or focus. Waits for windows and popups keep the event loop running up to a
 * time limit, and callers learn of failure through the returned bool.
 */
#include "TPersonDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

namespace {

// A person scrolls a row into sight before touching it.
void BringIntoSight(QWidget* widget) {
  // Goes on past the first scroll area, so nested ones are scrolled too, the innermost first.
  for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(widget))
      area->ensureWidgetVisible(widget, 0, 0);
}

bool IsPopup(const QWidget* top) { return top->windowType() == Qt::Popup; }

}  // namespace

bool TPersonDriver::Activate(QWidget* widget) {
  QWidget* top = widget->window();
  // A popup counts as ready at once; waiting for it to become the active window could use up the
  // whole timeout.
  if (IsPopup(top) || top->isActiveWindow()) return true;
  top->activateWindow();
  return QTest::qWaitForWindowActive(top, 2000);
}

bool TPersonDriver::Click(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers) {
  // A person acts on the screen as drawn: pending layouts are done first.
  QApplication::processEvents();
  if (!widget || !widget->isVisible()) return false;
  BringIntoSight(widget);
  // QPoint(0, 0) is the null point, so it means the centre; the exact top left corner cannot be
  // asked for.
  if (at.isNull()) at = widget->rect().center();
  Activate(widget);
  QWidget* top = widget->window();
  QWindow* window = top->windowHandle();
  // Without a native window the events go straight to the widget, and the test for something on
  // top is skipped.
  if (!window) {
    QTest::mouseClick(widget, Qt::LeftButton, modifiers, at);
    return true;
  }
  // The click lands on whatever lies at that spot; something on top of the
  // widget takes it, as it would on a desktop.
  const QPoint inWindow = widget->mapTo(top, at);
  QWidget* hit = top->childAt(inWindow);
  // Accepts the widget itself, a child inside it, or bare window area when the widget is the
  // window. childAt gives null for that last case.
  if (hit != widget && !widget->isAncestorOf(hit) && !(hit == nullptr && widget == top)) return false;
  QTest::mouseMove(window, inWindow);
  // Sent to the window and not the widget, so Qt finds the receiver itself as with a real mouse.
  QTest::mouseClick(window, Qt::LeftButton, modifiers, inWindow);
  return true;
}

bool TPersonDriver::ClickButton(QAbstractButton* button) {
  if (!button) return false;
  QPoint at;
  QStyleOptionButton option;
  option.initFrom(button);
  // initFrom fills in just the general state; the style needs the text and icon to work out how
  // wide the clickable part is.
  option.text = button->text();
  option.icon = button->icon();
  // A check box or radio button reacts on its mark and label alone. In one stretched to 400 pixels
  // with 80 in use, the widget's centre at 200 would miss. Other buttons keep the null point and
  // are clicked in the centre.
  if (qobject_cast<QCheckBox*>(button))
    at = button->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, button).center();
  else if (qobject_cast<QRadioButton*>(button))
    at = button->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, button).center();
  return Click(button, at);
}

bool TPersonDriver::PopupShown(const QComboBox* combo) {
  const QWidget* popup = combo->view() ? combo->view()->window() : nullptr;
  // The list must sit in a window other than the combo's own; otherwise a visible combo could pass
  // for an open popup.
  return popup && popup != combo->window() && popup->isVisible();
}

namespace {

// Where a person clicks to open a list: anywhere on a plain one, on the arrow
// of one that takes typing (its text field only takes the cursor).
bool ClickOpen(QComboBox* combo) {
  if (!combo->isEditable()) return TPersonDriver::Click(combo);
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = true;
  option.subControls = QStyle::SC_All;
  const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
  return TPersonDriver::Click(combo, arrow.center());
}

}  // namespace

bool TPersonDriver::PickFromList(QComboBox* combo, int index) {
  if (!combo || index < 0 || index >= combo->count()) return false;
  if (!PopupShown(combo) && !ClickOpen(combo)) return false;
  if (!QTest::qWaitFor([combo] { return PopupShown(combo); }, 2000)) return false;
  QAbstractItemView* view = combo->view();
  // A combo may show another column or a subtree of its model, so the row number alone would not
  // find the item.
  const QModelIndex item = combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
  view->scrollTo(item);
  const QRect rect = view->visualRect(item);
  // The row's centre has to be in view, as that is where the click goes; cut edges don't matter.
  if (!rect.isValid() || !view->viewport()->rect().contains(rect.center())) return false;
  // A person's hand takes a moment between opening the list and picking.
  QTest::qWait(QApplication::doubleClickInterval() + 20);
  if (!Click(view->viewport(), rect.center())) return false;
  // Success means that the popup closed. Whether the wanted row became current is for the caller
  // to check.
  return QTest::qWaitFor([combo] { return !PopupShown(combo); }, 2000);
}

namespace {

// Steps from the list's current row: from 1 to 4 it presses Down three times, from 4 to 1 Up three
// times, then Return. Each press is counted as one row, so it needs a list whose rows can all be
// selected.
bool StepAndEnter(QComboBox* combo, int index) {
  QAbstractItemView* view = combo->view();
  int current = view->currentIndex().isValid() ? view->currentIndex().row() : combo->currentIndex();
  for (; current < index; ++current) TPersonDriver::PressKey(Qt::Key_Down, Qt::NoModifier, view);
  for (; current > index; --current) TPersonDriver::PressKey(Qt::Key_Up, Qt::NoModifier, view);
  TPersonDriver::PressKey(Qt::Key_Return, Qt::NoModifier, view);
  return QTest::qWaitFor([combo] { return !TPersonDriver::PopupShown(combo); }, 2000);
}

}  // namespace

bool TPersonDriver::PickFromListByKeys(QComboBox* combo, int index) {
  if (!combo || index < 0 || index >= combo->count()) return false;
  if (!PopupShown(combo) && !ClickOpen(combo)) return false;
  if (!QTest::qWaitFor([combo] { return PopupShown(combo); }, 2000)) return false;
  return StepAndEnter(combo, index);
}

// Needs the focus on the combo already and uses no mouse at all; F4 is the key on which Qt opens
// the list.
bool TPersonDriver::PickFromListByKeyboardOnly(QComboBox* combo, int index) {
  if (!combo || index < 0 || index >= combo->count() || !combo->hasFocus()) return false;
  PressKey(Qt::Key_F4, Qt::NoModifier, combo);
  if (!QTest::qWaitFor([combo] { return PopupShown(combo); }, 2000)) return false;
  return StepAndEnter(combo, index);
}

bool TPersonDriver::TypeInto(QWidget* field, const QString& text, bool enter) {
  if (!Click(field)) return false;
  QWidget* focus = QApplication::focusWidget();
  // The click may give the focus to a child of the field, which is accepted; focus anywhere else
  // would send the text to the wrong widget.
  if (!focus || (focus != field && !field->isAncestorOf(focus))) return false;
  // Selects the old content so that the first typed character replaces it. An empty text types
  // nothing and leaves the old content in place.
  PressKey(Qt::Key_A, Qt::ControlModifier);
  TypeText(text);
  if (enter) PressKey(Qt::Key_Return);
  return true;
}

void TPersonDriver::TypeText(const QString& text) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return;
  // Keys for what a keyboard has; Japanese arrives as an input method's commit,
  // as it does from a real one (QTest has no key for a kana or kanji).
  qsizetype i = 0;
  // Cuts the text into runs: "M5震度3" is sent as keys for "M5", a commit of "震度" and a key for "3".
  while (i < text.size()) {
    const bool typed = text[i].unicode() < 0x80;
    qsizetype j = i;
    while (j < text.size() && (text[j].unicode() < 0x80) == typed) ++j;
    const QString run = text.mid(i, j - i);
    if (typed) {
      QTest::keyClicks(focus, run);
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(run);
      QApplication::sendEvent(focus, &commit);
    }
    i = j;
  }
}

// With neither a target nor a focused widget, nothing is pressed.
void TPersonDriver::PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers, QWidget* target) {
  if (!target) target = QApplication::focusWidget();
  if (target) QTest::keyClick(target, key, modifiers);
}

void TPersonDriver::Wheel(QWidget* widget, int notches, QPoint at) {
  QApplication::processEvents();
  if (!widget) return;
  if (at.isNull()) at = widget->rect().center();
  // The widget on top at that spot gets the turn.
  QWidget* top = widget->window();
  QWidget* target = top->childAt(widget->mapTo(top, at));
  if (!target) target = top;
  // The receiver may be another widget than the one asked for, so the point goes through screen
  // coordinates into its own.
  const QPointF local = target->mapFromGlobal(widget->mapToGlobal(QPointF(at)));
  // One notch is 120 units of angle: -3 gives -360, which turns the wheel towards the user and
  // scrolls down.
  QWheelEvent event(local, widget->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&event);
  // Calls notify directly, because sendEvent would clear the spontaneous mark that makes the event
  // look like one from the window system.
  qApp->notify(target, &event);
  QApplication::processEvents();
}

bool TPersonDriver::TabAway(QWidget* from) {
  PressKey(Qt::Key_Tab);
  QApplication::processEvents();
  QWidget* focus = QApplication::focusWidget();
  // Focus on a child of the widget still counts as being in it; no focus anywhere counts as having
  // left.
  return focus != from && !(focus && from->isAncestorOf(focus));
}

bool TPersonDriver::ClickAway(QWidget* from, QWidget* elsewhere) {
  if (!Click(elsewhere)) return false;
  QApplication::processEvents();
  QWidget* focus = QApplication::focusWidget();
  return focus != from && !(focus && from->isAncestorOf(focus));
}

bool TPersonDriver::WaitShown(const QWidget* widget, int timeoutMs) {
  return QTest::qWaitFor([widget] { return widget->isVisible(); }, timeoutMs);
}

// Events are handled during the wait, so the widget must not be deleted by what happens in the
// meantime.
bool TPersonDriver::WaitHidden(const QWidget* widget, int timeoutMs) {
  return QTest::qWaitFor([widget] { return !widget->isVisible(); }, timeoutMs);
}
