/*
 * Draws a three-quarter arc that a timer turns by 12 degrees every 40 ms, a full turn in 30 steps
 * or 1.2 s. The timer runs only while the spinner is shown.
 */
#include "TBusySpinner.h"

#include <QPainter>
#include <QTimer>

TBusySpinner::TBusySpinner(QWidget* parent) : QWidget(parent) {
  setFixedSize(56, 56);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  FTimer = new QTimer(this);
  FTimer->setInterval(40);
  connect(FTimer, &QTimer::timeout, this, [this] {
    FAngle = (FAngle + 12) % 360;
    update();
  });
  hide();
}

void TBusySpinner::SetSpinning(bool on) {
  if (on) {
    if (parentWidget()) move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 2);
    raise();
    show();
    FTimer->start();
  } else {
    FTimer->stop();
    hide();
  }
}

void TBusySpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0, 0, 0, 110));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(rect(), 10, 10);
  QPen pen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  // drawArc counts sixteenths of a degree, counter-clockwise when positive, so the negated start
  // angle turns the arc clockwise.
  p.drawArc(rect().adjusted(12, 12, -12, -12), -FAngle * 16, 270 * 16);
}
