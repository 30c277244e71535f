/*
 * Builds and drives a colour picker whose colour is held twice: packed in FColor, and split into
 * FHue, FSat, FLum and FAlpha. The red, green and blue tracks and the number boxes replace one
 * byte of FColor; the other controls store their part and let QuadChanged compose the colour. Both
 * ways meet in SetColor, which recomputes the split form and refreshes the controls while
 * FUpdating makes their handlers return at once. SetOrgColor sets the starting colour, and only
 * Apply hands the result to ColorEvent.
 */
#include "TColorDialogForm.h"

#include "OptionsErrorFile.h"
#include "TLog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The same grey stands in the frame's style sheet, so a change belongs in both places.
constexpr TAlphaColor PanelColor = 0xFFF0F0F0u;

// Tags number the channels: 0 red, 1 green, 2 blue, and alpha for the rest, by convention 3. The
// same numbers index FBoxes. For 0x80FF4020, tag 1 gives 0x40, which is 64.
int Byte(TAlphaColor c, int tag) {
  switch (tag) {
    case 0: return int((c >> 16) & 0xFF);
    case 1: return int((c >> 8) & 0xFF);
    case 2: return int(c & 0xFF);
    default: return int(c >> 24);
  }
}

// Clears the channel's eight bits and puts the new value in: 0xFF102030 with tag 1 and value 255
// becomes 0xFF10FF30. Only the low eight bits of the value count, so callers check the range
// first.
TAlphaColor WithByte(TAlphaColor c, int tag, int value) {
  const int shift = tag == 0 ? 16 : tag == 1 ? 8 : tag == 2 ? 0 : 24;
  return (c & ~(0xFFu << shift)) | (TAlphaColor(value & 0xFF) << shift);
}

// A label on a swatch must stay readable: black on light colours, white on dark.
// Lightness is weighed as the eye sees it: the HSL lightness of pure blue is
// 0.5, yet black on it cannot be read.
QColor LabelColorFor(TAlphaColor c) {
  // fromRgb ignores alpha, so the label is chosen as if the swatch were opaque. Pure green weighs
  // 0.7152 and gets black, pure blue 0.0722 and gets white.
  const QColor q = QColor::fromRgb(c);
  const double luminance = 0.2126 * q.redF() + 0.7152 * q.greenF() + 0.0722 * q.blueF();
  return luminance > 0.45 ? Qt::black : Qt::white;
}

// The picker's Apply and Cancel icons, coloured while the colour differs from
// the original and grey when not.
QIcon PickerIcon(bool apply, bool active) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor color = !active ? QColor(Qt::gray) : apply ? QColor(0, 140, 60) : QColor(200, 40, 40);
  p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (apply) {
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
  } else {
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
  }
  return QIcon(pm);
}

QToolButton* SmallButton(const QString& text, QWidget* parent, int width) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setFixedSize(width, 20);
  return b;
}

}  // namespace

// The form starts without a parent, so with a null layer it is a top-level window of its own. The
// controls are all created before the connections are made, because the handlers reach across to
// each other's controls.
TColorDialogForm::TColorDialogForm(TPopupLayer* layer) : QFrame(nullptr), FLayer(layer) {
  setObjectName(QStringLiteral("ColorDialogBase"));
  setFixedSize(241, 294);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(PanelColor));
  setPalette(pal);
  setFrameShape(QFrame::Box);
  setStyleSheet(QStringLiteral("#ColorDialogBase { border: 1px solid silver; background: #F0F0F0; }"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 8);
  root->setSpacing(4);

  auto* title = new QWidget(this);
  title->setAutoFillBackground(true);
  QPalette tp = title->palette();
  tp.setColor(QPalette::Window, QColor(0xD8, 0xD8, 0xD8));
  title->setPalette(tp);
  auto* titleLayout = new QHBoxLayout(title);
  titleLayout->setContentsMargins(2, 2, 2, 2);
  titleLayout->setSpacing(2);
  FRgbButton = SmallButton(QStringLiteral("RGB"), title, 40);
  FHslButton = SmallButton(QStringLiteral("HSL"), title, 40);
  // A click toggles a checkable button by itself. ShowRgbTab then sets both states, so a second
  // click on the chosen button does not leave it unchecked.
  for (QToolButton* b : {FRgbButton, FHslButton}) {
    b->setCheckable(true);
    b->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #A0A0A0; background: white; }"
                                    "QToolButton:checked { background: #404040; color: white; }"));
  }
  FApplyButton = SmallButton(QString(), title, 24);
  FApplyButton->setToolTip(QStringLiteral("適用"));
  FCancelButton = SmallButton(QString(), title, 24);
  FCancelButton->setToolTip(QStringLiteral("取り消し"));
  titleLayout->addWidget(FRgbButton);
  titleLayout->addWidget(FHslButton);
  titleLayout->addStretch(1);
  titleLayout->addWidget(FApplyButton);
  titleLayout->addWidget(FCancelButton);
  root->addWidget(title);

  auto* area = new QWidget(this);
  area->setFixedHeight(96);
  auto* areaLayout = new QHBoxLayout(area);
  areaLayout->setContentsMargins(0, 4, 0, 4);
  areaLayout->setSpacing(4);
  FQuad = new TColorQuad(area);
  FHueStrip = new THueStrip(area);
  areaLayout->addWidget(FQuad);
  areaLayout->addWidget(FHueStrip);
  auto* swatches = new QVBoxLayout;
  swatches->setSpacing(2);
  FOriginal = new QLabel(QStringLiteral("Original"), area);
  FNew = new QLabel(QStringLiteral("New"), area);
  for (QLabel* s : {FOriginal, FNew}) {
    s->setAlignment(Qt::AlignCenter);
    s->setFixedHeight(26);
    s->setAutoFillBackground(true);
    swatches->addWidget(s);
  }
  FOriginal->setToolTip(QStringLiteral("クリックで元の色に戻します"));
  // A QLabel has no click signal, so eventFilter catches the mouse press.
  FOriginal->installEventFilter(this);
  auto* codeLine = new QHBoxLayout;
  codeLine->addWidget(new QLabel(QStringLiteral("#"), area));
  FCode = new QLineEdit(area);
  FCode->setReadOnly(true);
  codeLine->addWidget(FCode, 1);
  swatches->addLayout(codeLine);
  areaLayout->addLayout(swatches, 1);
  root->addWidget(area);

  // Caption and box are both 40 wide and the track takes the rest, so the rows line up across the
  // two pages and the alpha row. The returned layout has no owner until the caller adds it to
  // another.
  const auto row = [this](QWidget* parent, const QString& caption, TColorTrackBar* track, QWidget* box) {
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    auto* label = new QLabel(caption, parent);
    label->setFixedWidth(40);
    line->addWidget(label);
    line->addWidget(track, 1);
    box->setFixedWidth(40);
    line->addWidget(box);
    return line;
  };
  FTabs = new QStackedWidget(this);
  auto* rgbPage = new QWidget(FTabs);
  auto* rgbLayout = new QVBoxLayout(rgbPage);
  rgbLayout->setContentsMargins(0, 0, 0, 0);
  RedTrack = new TColorTrackBar(rgbPage, btRed);
  GreenTrack = new TColorTrackBar(rgbPage, btGreen);
  BlueTrack = new TColorTrackBar(rgbPage, btBlue);
  const QString rgbNames[] = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
  TColorTrackBar* rgbTracks[] = {RedTrack, GreenTrack, BlueTrack};
  // The order must stay red, green, blue, because the index is also the tag that Byte and WithByte
  // expect.
  for (int tag = 0; tag < 3; ++tag) {
    FBoxes[tag] = new QLineEdit(rgbPage);
    rgbLayout->addLayout(row(rgbPage, rgbNames[tag], rgbTracks[tag], FBoxes[tag]));
  }
  auto* hslPage = new QWidget(FTabs);
  auto* hslLayout = new QVBoxLayout(hslPage);
  hslLayout->setContentsMargins(0, 0, 0, 0);
  HueTrack = new TColorTrackBar(hslPage, btHue);
  SatTrack = new TColorTrackBar(hslPage, btSaturation);
  LumTrack = new TColorTrackBar(hslPage, btLuminance);
  const QString hslNames[] = {QStringLiteral("Hue"), QStringLiteral("Sat"), QStringLiteral("Lum")};
  TColorTrackBar* hslTracks[] = {HueTrack, SatTrack, LumTrack};
  for (int i = 0; i < 3; ++i) {
    FHslBoxes[i] = new QLineEdit(hslPage);
    // Nothing reads these boxes back; SetColor fills them with two decimals.
    FHslBoxes[i]->setReadOnly(true);
    hslLayout->addLayout(row(hslPage, hslNames[i], hslTracks[i], FHslBoxes[i]));
  }
  FTabs->addWidget(rgbPage);
  FTabs->addWidget(hslPage);
  root->addWidget(FTabs);

  // Alpha belongs to neither colour model, so its row sits below the tabs and stays in view on
  // both pages.
  AlphaTrack = new TColorTrackBar(this, btAlpha);
  FBoxes[3] = new QLineEdit(this);
  root->addLayout(row(this, QStringLiteral("Alpha"), AlphaTrack, FBoxes[3]));

  auto* baseLine = new QHBoxLayout;
  baseLine->addStretch(1);
  FDecButton = SmallButton(QStringLiteral("10"), this, 24);
  FHexButton = SmallButton(QStringLiteral("16"), this, 24);
  baseLine->addWidget(FDecButton);
  baseLine->addWidget(FHexButton);
  root->addLayout(baseLine);
  root->addStretch(1);

  // Wiring: every user change goes through SetColor, which updates the rest with
  // the handlers held off (FUpdating) so nothing echoes back.
  for (int tag = 0; tag < 4; ++tag) {
    FBoxes[tag]->setProperty("tag", tag);
    // editingFinished comes with Enter or the loss of focus, so a half-typed number is not
    // applied.
    connect(FBoxes[tag], &QLineEdit::editingFinished, this, [this, tag] { ColorBoxChange(tag); });
  }
  for (int tag = 0; tag < 3; ++tag)
    connect(rgbTracks[tag], &TColorTrackBar::valueChanged, this, [this, tag](double v) {
      // The track's value is rounded to the nearest whole byte, 127.6 to 128, and the other three
      // bytes stay as they are.
      if (!FUpdating) SetColor(WithByte(FColor, tag, int(std::lround(v))));
    });
  connect(HueTrack, &TColorTrackBar::valueChanged, this, [this](double v) {
    if (FUpdating) return;
    // Strip and square are set here and not left to SetColor: on a grey a new hue gives the same
    // packed colour, so SetColor returns before it reaches them.
    FHue = v;
    FHueStrip->SetHue(v);
    FQuad->SetHue(v);
    QuadChanged();
  });
  connect(FHueStrip, &THueStrip::picked, this, [this](double v) {
    if (FUpdating) return;
    FHue = v;
    FQuad->SetHue(v);
    QuadChanged();
  });
  connect(SatTrack, &TColorTrackBar::valueChanged, this, [this](double v) {
    if (FUpdating) return;
    FSat = v;
    QuadChanged();
  });
  connect(LumTrack, &TColorTrackBar::valueChanged, this, [this](double v) {
    if (FUpdating) return;
    FLum = v;
    QuadChanged();
  });
  connect(AlphaTrack, &TColorTrackBar::valueChanged, this, [this](double v) {
    if (FUpdating) return;
    // Alpha is kept as a fraction from 0 to 1, unlike the red, green and blue tracks, which work
    // in bytes.
    FAlpha = v;
    QuadChanged();
  });
  connect(FQuad, &TColorQuad::picked, this, [this](double s, double l) {
    if (FUpdating) return;
    // Both values are stored before the colour is composed, so one move in the square makes one
    // change and not two.
    FSat = s;
    FLum = l;
    QuadChanged();
  });
  connect(FRgbButton, &QToolButton::clicked, this, [this] { ShowRgbTab(true); });
  connect(FHslButton, &QToolButton::clicked, this, [this] { ShowRgbTab(false); });
  connect(FDecButton, &QToolButton::clicked, this, [this] { SetIsHex(false); });
  connect(FHexButton, &QToolButton::clicked, this, [this] { SetIsHex(true); });
  connect(FApplyButton, &QToolButton::clicked, this, &TColorDialogForm::Apply);
  connect(FCancelButton, &QToolButton::clicked, this, &TColorDialogForm::Cancel);

  FIsHex = true;  // so that the first SetIsHex restyles
  SetIsHex(false);
  // Also gives Apply and Cancel their first icons, since they were built without text or picture.
  SetDirty(false);
  // Comes last, so that the layer receives a finished form.
  if (FLayer) FLayer->SetContent(this);
}

TColorTrackBar* TColorDialogForm::Track(TBitmapType type) const {
  switch (type) {
    case btRed: return RedTrack;
    case btGreen: return GreenTrack;
    case btBlue: return BlueTrack;
    case btSaturation: return SatTrack;
    case btLuminance: return LumTrack;
    case btHue: return HueTrack;
    case btAlpha: return AlphaTrack;
  }
  return nullptr;
}

// Reads only the split fields and never FColor, so a handler must store its new value before it
// calls QuadChanged.
TAlphaColor TColorDialogForm::SquareColor() const {
  const QColor c = HslColor(FHue, FSat, FLum);
  const auto alpha = TAlphaColor(std::clamp(int(FAlpha * 255), 0, 255));
  return (alpha << 24) | (TAlphaColor(c.red()) << 16) | (TAlphaColor(c.green()) << 8) | TAlphaColor(c.blue());
}

// Hexadecimal is padded to two digits and decimal is not: 10 shows as "0A" or as "10".
QString TColorDialogForm::BoxText(int byte) const {
  return FIsHex ? QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0')).toUpper() : QString::number(byte);
}

void TColorDialogForm::PaintSwatch(QLabel* swatch, TAlphaColor color) {
  QPalette pal = swatch->palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(color));
  pal.setColor(QPalette::WindowText, LabelColorFor(color));
  swatch->setPalette(pal);
}

void TColorDialogForm::SetColor(TAlphaColor color) {
  // An unchanged colour does not mark the form as changed. TheFirst lets SetOrgColor past this
  // test, because the controls must be filled even when the new original equals FColor.
  if (color == FColor && !TheFirst) return;
  FColor = color;
  FUpdating = true;
  try {
    const QColor c = QColor::fromRgba(color);
    float h = 0, s = 0, l = 0;
    // Saturation and lightness come back from 0 to 1, and the hue as -1 when the colour has none.
    c.getHslF(&h, &s, &l);
    // Greys have no hue; keep the one the user was on.
    if (h >= 0) FHue = h;
    FSat = s;
    FLum = l;
    FAlpha = Byte(color, 3) / 255.0;
    FQuad->SetHsl(FHue, FSat, FLum);
    FHueStrip->SetHue(FHue);
    HueTrack->SetValue(FHue);
    FHslBoxes[0]->setText(QString::number(FHue, 'f', 2));
    if (TheFirst || LumTrack->Value() != FLum) {
      LumTrack->UpdateLum(float(FHue), float(FSat));
      LumTrack->SetValue(FLum);
      FHslBoxes[2]->setText(QString::number(FLum, 'f', 2));
    }
    if (TheFirst || SatTrack->Value() != FSat) {
      SatTrack->UpdateSat(float(FHue), float(FLum));
      SatTrack->SetValue(FSat);
      FHslBoxes[1]->setText(QString::number(FSat, 'f', 2));
    }
    AlphaTrack->SetValue(FAlpha);
    RedTrack->SetValue(Byte(color, 0));
    GreenTrack->SetValue(Byte(color, 1));
    BlueTrack->SetValue(Byte(color, 2));
    // This also tidies what was typed: in hexadecimal an entry of "7" that changes the colour is
    // rewritten as "07".
    for (int tag = 0; tag < 4; ++tag) FBoxes[tag]->setText(BoxText(Byte(color, tag)));
    PaintSwatch(FNew, color);
    FCode->setText(QStringLiteral("%1").arg(uint(color), 8, 16, QChar(u'0')).toUpper());
  } catch (const std::exception& e) {
    WriteOptionsError(QStringLiteral("TColorDialogForm.GetColor"), ExceptionText(e));
  }
  // Reached after a caught exception too; if the flag stayed set, the controls would no longer
  // respond.
  FUpdating = false;
  // Set for every new colour, so callers that bring back the original clear the mark afterwards.
  SetDirty(true);
}

void TColorDialogForm::QuadChanged() {
  try {
    // The split fields may come back slightly different, because SetColor derives them again from
    // a colour rounded to bytes.
    SetColor(SquareColor());
  } catch (const std::exception& e) {
    WriteOptionsError(QStringLiteral("TColorDialogForm.ColorQuadChange"), ExceptionText(e));
  }
}

// The order matters: TheFirst is raised before SetColor so that everything is refreshed, and
// SetDirty(false) follows because SetColor has just marked the form as changed.
void TColorDialogForm::SetOrgColor(TAlphaColor color) {
  TheFirst = true;
  FOrgColor = color;
  PaintSwatch(FOriginal, color);
  SetColor(color);
  SetDirty(false);
  TheFirst = false;
}

void TColorDialogForm::ShowFormBase() {
  setFixedSize(241, 294);
  // Each opening starts on the RGB page, whichever page was in front before.
  ShowRgbTab(true);
  if (FLayer) FLayer->Popup();
  show();
  raise();
}

void TColorDialogForm::ShowRgbTab(bool rgb) {
  FTabs->setCurrentIndex(rgb ? 0 : 1);
  FRgbButton->setChecked(rgb);
  FHslButton->setChecked(!rgb);
}

void TColorDialogForm::SetDirty(bool dirty) {
  // The buttons stay enabled either way, so Apply on grey icons still hands out the unchanged
  // colour.
  FDirty = dirty;
  FApplyButton->setIcon(PickerIcon(true, dirty));
  FCancelButton->setIcon(PickerIcon(false, dirty));
}

void TColorDialogForm::SetIsHex(bool hex) {
  if (hex == FIsHex) return;
  try {
    FIsHex = hex;
    const auto style = [](QToolButton* b, bool chosen) {
      b->setStyleSheet(chosen ? QStringLiteral("QToolButton { background: #404040; color: white; border: none; }")
                              : QStringLiteral("QToolButton { background: transparent; color: black; border: none; }"));
    };
    style(FHexButton, hex);
    style(FDecButton, !hex);
    // The patterns limit only digits and length. In decimal "999" can still be typed, so
    // ColorBoxChange checks the range itself.
    const QRegularExpression allowed(hex ? QStringLiteral("[0-9a-fA-F]{0,2}") : QStringLiteral("[0-9]{0,3}"));
    FUpdating = true;
    for (int tag = 0; tag < 4; ++tag) {
      FBoxes[tag]->setValidator(new QRegularExpressionValidator(allowed, FBoxes[tag]));
      FBoxes[tag]->setText(BoxText(Byte(FColor, tag)));
    }
    FUpdating = false;
  } catch (const std::exception& e) {
    // Released here as well, because an exception skips the line above and the handlers would go
    // on ignoring the user.
    FUpdating = false;
    WriteOptionsError(QStringLiteral("TColorDialogForm.SetIsHex"), ExceptionText(e));
  }
}

// Puts the channel's current value back into its box in the chosen base, which discards a rejected
// entry without touching FColor.
void TColorDialogForm::NormalizeColorBox(int tag) {
  try {
    FBoxes[tag]->setText(BoxText(Byte(FColor, tag)));
  } catch (const std::exception& e) {
    WriteOptionsError(QStringLiteral("TColorDialogForm.NormalizeColorBox"), ExceptionText(e));
  }
}

void TColorDialogForm::ColorBoxChange(int tag) {
  if (FUpdating) return;
  try {
    bool ok = false;
    // The chosen base decides what an entry means: "80" is 128 in hexadecimal and 80 in decimal.
    // An empty box does not convert and leaves ok false.
    const int v = FBoxes[tag]->text().toInt(&ok, FIsHex ? 16 : 10);
    if (!ok || v < 0 || v > 255) {
      NormalizeColorBox(tag);
      return;
    }
    SetColor(WithByte(FColor, tag, v));
  } catch (const std::exception& e) {
    WriteOptionsError(QStringLiteral("TColorDialogForm.ColorBoxChange"), ExceptionText(e));
  }
}

bool TColorDialogForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FOriginal && event->type() == QEvent::MouseButtonPress) {
    SetColor(FOrgColor);
    // The original is back, so the mark that SetColor may just have set is taken off again.
    // Returning true ends the event here, and the label does not see the press.
    SetDirty(false);
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

void TColorDialogForm::Apply() {
  // The colour goes out before the form hides. With no ColorEvent set, Apply does no more than
  // close.
  if (ColorEvent) ColorEvent(FColor);
  Close();
}

// There is nothing to take back, since the changes so far stayed inside the form. FColor keeps the
// last choice until SetOrgColor replaces it.
void TColorDialogForm::Cancel() { Close(); }

void TColorDialogForm::Close() {
  // The layer may be missing or already hidden; the form itself is hidden in either case.
  if (FLayer && FLayer->isVisible()) FLayer->hide();
  hide();
}
