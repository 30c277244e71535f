/*
 * Walks the visible widgets under a page and writes a line for each layout fault. For a widget,
 * Walk checks its size, then its shown children against their parent and one another, and then
 * goes down into those children. Compound widgets end the descent, and scroll areas continue it at
 * their viewport. Geometry is read as it stands, so the page must be shown and laid out
 * beforehand; a null or hidden page gives an empty list.
 */
#include "TLayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QWidget>

namespace {

// Compound widgets lay out their insides themselves.
bool OwnsItsInsides(const QWidget* w) {
  return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTabBar*>(w) ||
         qobject_cast<const QAbstractItemView*>(w);
}

// Direct children only. Child windows such as dialogs are left out, since their positions are on
// the screen and not within the parent.
QList<const QWidget*> ShownChildren(const QWidget* parent) {
  QList<const QWidget*> out;
  for (const QObject* o : parent->children()) {
    const auto* w = qobject_cast<const QWidget*>(o);
    if (w && !w->isWindow() && w->isVisible()) out << w;
  }
  return out;
}

QString SizeText(const QSize& s) { return QStringLiteral("%1×%2").arg(s.width()).arg(s.height()); }

}  // namespace

// A button might read: QPushButton#save "Save" in QWidget#form. The parent helps to find widgets
// that have neither name nor text.
QString TLayoutCheck::Describe(const QWidget* w) {
  QString text = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) text += u'#' + w->objectName();
  QString shown;
  if (const auto* l = qobject_cast<const QLabel*>(w))
    shown = l->text();
  else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
    shown = b->text();
  else if (const auto* e = qobject_cast<const QLineEdit*>(w))
    shown = e->text();
  else if (const auto* c = qobject_cast<const QComboBox*>(w))
    shown = c->currentText();
  // The tool tip stands in where there is no text, as on a button with just an icon.
  if (shown.isEmpty() && !w->toolTip().isEmpty()) shown = w->toolTip();
  shown = shown.simplified();
  // 31 characters and the ellipsis keep the text within 32.
  if (shown.size() > 32) shown = shown.left(31) + u'…';
  if (!shown.isEmpty()) text += QStringLiteral(" \"%1\"").arg(shown);
  if (const QWidget* p = w->parentWidget()) {
    text += QStringLiteral(" in ") + QString::fromLatin1(p->metaObject()->className());
    if (!p->objectName().isEmpty()) text += u'#' + p->objectName();
  }
  return text;
}

void TLayoutCheck::CheckSize(const QWidget* w, QStringList& findings) const {
  const QSize hint = w->minimumSizeHint();
  const QSize size = w->size();
  int needW = hint.width();
  int needH = hint.height();
  // A text that wraps needs its height for the width it was given.
  if (w->hasHeightForWidth()) needH = w->heightForWidth(size.width());
  // An explicit smaller maximum is the author's word on the size.
  needW = std::min(needW, w->maximumWidth());
  // With a hint of 80 and a maximum height of 40, a height of 40 is enough.
  needH = std::min(needH, w->maximumHeight());
  // A need of zero or less asks for nothing; Qt gives -1 where a widget has no minimum hint.
  if ((needW > 0 && size.width() < needW) || (needH > 0 && size.height() < needH))
    findings << QStringLiteral("too small: %1 is %2, needs %3").arg(Describe(w), SizeText(size), SizeText({needW, needH}));
}

void TLayoutCheck::CheckSiblings(const QWidget* parent, QStringList& findings) const {
  const QList<const QWidget*> kids = ShownChildren(parent);
  // True when the parent is a scroll area's viewport. A parent without a parent of its own casts
  // to null and counts as not scrolled.
  const bool scrolled = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) &&
                        static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent;
  for (int i = 0; i < kids.size(); ++i) {
    const QWidget* a = kids[i];
    // A child reaching out of its parent is cut off there (a scroll area's
    // content is meant to).
    if (!scrolled && !FFloating.contains(a) && !parent->rect().contains(a->geometry()))
      findings << QStringLiteral("cut by its parent: %1 at %2,%3 %4 in a parent of %5")
                      .arg(Describe(a))
                      .arg(a->x())
                      .arg(a->y())
                      .arg(SizeText(a->size()), SizeText(parent->size()));
    if (FFloating.contains(a)) continue;
    // Starting after i reports each pair once.
    for (int j = i + 1; j < kids.size(); ++j) {
      const QWidget* b = kids[j];
      // Widgets that merely touch don't intersect: one at x 0 and one at x 50, both 50 wide, pass.
      // With the second at x 40 they share a strip 10 wide.
      if (FFloating.contains(b) || !a->geometry().intersects(b->geometry())) continue;
      const QRect both = a->geometry().intersected(b->geometry());
      findings << QStringLiteral("overlap: %1 and %2 share %3 at %4,%5")
                      .arg(Describe(a), Describe(b), SizeText(both.size()))
                      .arg(both.x())
                      .arg(both.y());
    }
  }
}

void TLayoutCheck::Walk(const QWidget* w, QStringList& findings) const {
  CheckSize(w, findings);
  // Must come before the scroll area test: an item view is a scroll area as well, and would
  // otherwise be searched through its viewport.
  if (OwnsItsInsides(w)) return;
  if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w)) {
    // Only what scrolls inside it is the page's; the bars are Qt's.
    const QWidget* viewport = area->viewport();
    CheckSiblings(viewport, findings);
    for (const QWidget* child : ShownChildren(viewport)) Walk(child, findings);
    return;
  }
  CheckSiblings(w, findings);
  for (const QWidget* child : ShownChildren(w)) Walk(child, findings);
}

QStringList TLayoutCheck::Findings(const QWidget* page) const {
  QStringList findings;
  if (page && page->isVisible()) Walk(page, findings);
  return findings;
}
