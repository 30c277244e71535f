#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Looks over a page as laid out on the screen and lists what a person would
// find wrong: a visible widget smaller than its minimum size hint (a cut text,
// a squashed field, a button shrunk to a sliver) and visible siblings lying
// over each other. Each finding is one readable line naming the widget (class,
// object name or text), its size and the size it needs, so a test can
// EXPECT the list empty and print it.
//
// Widgets that float over others on purpose (an overlay, a badge on a map) are
// named with AllowOverlay; they are still checked for their size. The insides
// of Qt's compound widgets (a spin box's text field, a scroll area's bars) are
// theirs to arrange and are not looked at.
class TLayoutCheck {
 public:
  void AllowOverlay(const QWidget* widget) { FFloating.append(widget); }
  // Findings for every visible widget under `page` (the page itself included).
  QStringList Findings(const QWidget* page) const;

  // How a finding names a widget.
  static QString Describe(const QWidget* widget);

 private:
  void CheckSize(const QWidget* widget, QStringList& findings) const;
  void CheckSiblings(const QWidget* parent, QStringList& findings) const;
  void Walk(const QWidget* widget, QStringList& findings) const;

  QList<const QWidget*> FFloating;
};
