#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QAbstractButton;
class QComboBox;
class QWidget;

// Plays a person at the keyboard and mouse: every step is a real input event
// (QTest) on the widget a person would touch, routed through the window where
// there is one, so pop-ups, focus changes and widgets lying on top act as they
// do on a desktop. A test that drives a page through this finds a list that
// cannot be changed, where setting the value directly would not.
//
// Steps that can fail (a pop-up that never opens, an entry that is not there)
// return false; tests EXPECT or ASSERT on them.
class TPersonDriver {
 public:
  // A left click at `at` (the middle when null), with modifiers. The window is
  // brought to the front first, as the window manager would on a click.
  static bool Click(QWidget* widget, QPoint at = QPoint(), Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // A click on the part of a check box or radio button that toggles it (its
  // box and text), or the middle of any other button.
  static bool ClickButton(QAbstractButton* button);

  // Clicks the list to open its pop-up, then clicks the entry `index` in the
  // pop-up; true when the pop-up opened and closed again.
  static bool PickFromList(QComboBox* combo, int index);
  // Opens the pop-up with a click, moves to the entry `index` with Down/Up and
  // takes it with Enter.
  static bool PickFromListByKeys(QComboBox* combo, int index);
  // Opens the pop-up by keyboard alone (the focus comes by Tab or a click
  // elsewhere; F4 opens it), Down/Up, Enter.
  static bool PickFromListByKeyboardOnly(QComboBox* combo, int index);
  // Whether the pop-up of the list is on the screen.
  static bool PopupShown(const QComboBox* combo);

  // Clicks into a text field, spin box or editable list, selects what it holds
  // (Ctrl+A) and types `text` over it; `enter` presses Return afterwards.
  static bool TypeInto(QWidget* field, const QString& text, bool enter = false);
  // Types into whatever has the keyboard focus; Japanese text comes as an input
  // method's commit.
  static void TypeText(const QString& text);
  // One key on the widget with the keyboard focus (or `target`).
  static void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* target = nullptr);

  // Turns the mouse wheel `notches` steps (positive: away from the user) with
  // the pointer over `widget` at `at` (the middle when null). The event goes to
  // the widget under the pointer and, when that one does not take it, to its
  // parents, as on a desktop.
  static void Wheel(QWidget* widget, int notches, QPoint at = QPoint());

  // Moves the keyboard focus on with Tab; true when `from` no longer has it.
  static bool TabAway(QWidget* from);
  // Moves the focus away by clicking another widget; true when `from` lost it.
  static bool ClickAway(QWidget* from, QWidget* elsewhere);

  // Waits (processing events) until the widget is shown or hidden.
  static bool WaitShown(const QWidget* widget, int timeoutMs = 2000);
  static bool WaitHidden(const QWidget* widget, int timeoutMs = 2000);
  // Brings the widget's window to the front and waits until it is active.
  static bool Activate(QWidget* widget);
};
