/*
 * Builds the EEW panel once in the constructor and afterwards pours finished views into its
 * widgets. SetInfoPanel has TEEWPanelModel::Make turn a report, the site and a time into a view,
 * and Apply copies that to the header, the tiles and, for a new report, the history grid.
 * AddHistory adds a row without touching the tiles, and SetWarningAreas works on its own,
 * comparing with its last input. Init must follow construction to give the fixed grid columns
 * their widths; InitNow sees to that on its first call.
 */
#include "TEEWPanelForm.h"

#include "MiscPlatform.h"
#include "TDataModule.h"
#include "TEEWTile.h"
#include "TElidedLabel.h"
#include "TLog.h"
#include "TOptions.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {
// Shared by the constructor, which stretches this column, and Init, which skips it when setting
// widths; it must match the order of the header labels.
constexpr int EpicenterColumn = 2;
}  // namespace

QString TEEWPanelForm::EstimateNote() { return QStringLiteral("推定"); }

TEEWPanelForm::TEEWPanelForm(QWidget* parent) : QWidget(parent) {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  FHeader = new QFrame(this);
  FHeader->setObjectName(QStringLiteral("EEWHeader"));
  FHeader->setAutoFillBackground(true);
  auto* headerLayout = new QVBoxLayout(FHeader);
  headerLayout->setContentsMargins(6, 1, 6, 1);
  headerLayout->setSpacing(0);
  FTitle = new TElidedLabel(QStringLiteral("現在地のリアルタイム震度"), FHeader);
  QFont titleFont = FTitle->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(11);
  FTitle->setFont(titleFont);
  FDetail = new TElidedLabel(FHeader);
  FDetail->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont detailFont = FDetail->font();
  detailFont.setPointSizeF(8.5);
  FDetail->setFont(detailFont);
  headerLayout->addWidget(FTitle);
  headerLayout->addWidget(FDetail);
  root->addWidget(FHeader);

  FTiles = new QWidget(this);
  auto* tiles = new QHBoxLayout(FTiles);
  tiles->setContentsMargins(2, 2, 2, 2);
  tiles->setSpacing(2);
  FMagnitude = new TEEWTile(TEEWTile::tkText, QStringLiteral("マグニチュード"), FTiles);
  FMaxShindo = new TEEWTile(TEEWTile::tkGlyph, QStringLiteral("最大震度"), FTiles);
  FCountDown = new TEEWTile(TEEWTile::tkCountDown, QString(), FTiles);
  FCurrent = new TEEWTile(TEEWTile::tkGlyph, QStringLiteral("現在震度"), FTiles);
  FEstimated = new TEEWTile(TEEWTile::tkGlyph, QStringLiteral("予想震度"), FTiles);
  // The tiles start with glyph 0, no value, until a view is applied.
  for (TEEWTile* t : {FMagnitude, FMaxShindo, FCountDown, FCurrent, FEstimated}) {
    t->SetGlyph(TDataModule::Instance().Glyph(0));
    tiles->addWidget(t);
  }
  // The countdown and the estimate at the user are this program's own reckoning
  // from the epicentre, not JMA's forecast: the tiles say so.
  for (TEEWTile* t : {FCountDown, FEstimated}) {
    t->SetNote(EstimateNote());
    t->setToolTip(QStringLiteral("このプログラムが震源から計算した推定です（気象庁の予報ではありません）"));
  }
  // Only the user's own intensity has something to show before an EEW.
  FCurrent->SetTileEnabled(true);
  FCurrent->SetCaptionEnabled(true);
  root->addWidget(FTiles);

  // JMA's warning areas, between the tiles and the history: what JMA says, with its source.
  FAreaBox = new QFrame(this);
  FAreaBox->setObjectName(QStringLiteral("EEWWarningAreas"));
  FAreaBox->setFrameShape(QFrame::StyledPanel);
  auto* areaLayout = new QVBoxLayout(FAreaBox);
  areaLayout->setContentsMargins(4, 1, 4, 1);
  areaLayout->setSpacing(0);
  FAreas = new QLabel(FAreaBox);
  // One line an area; the box takes the height of its lines and the history gives way.
  FAreas->setWordWrap(false);
  FAreas->setTextFormat(Qt::PlainText);
  QFont areaFont = FAreas->font();
  areaFont.setPointSizeF(8.5);
  FAreas->setFont(areaFont);
  FAttribution = new QLabel(P2PAttribution(), FAreaBox);
  QFont attributionFont = FAttribution->font();
  attributionFont.setPointSizeF(7.5);
  FAttribution->setFont(attributionFont);
  FAttribution->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The line's height from the glyphs it draws: the Japanese fallback font stands taller
  // than the small font's own line, and the box would cut its lower half off.
  const QFontMetrics attributionMetrics(attributionFont);
  FAttribution->setMinimumHeight(
      std::max(attributionMetrics.height(), attributionMetrics.boundingRect(P2PAttribution()).height()));
  // Neither a long area name nor the attribution widens the narrow window's panel.
  for (QLabel* label : {FAreas, FAttribution}) label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  areaLayout->addWidget(FAreas);
  areaLayout->addWidget(FAttribution);
  FAreaBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // Hidden until SetWarningAreas brings lines, which agrees with FAreaLines being empty at the
  // start.
  FAreaBox->setVisible(false);
  root->addWidget(FAreaBox);

  FGrid = new QTableWidget(0, 4, this);
  FGrid->setHorizontalHeaderLabels(
      {QStringLiteral("報"), QStringLiteral("発報時"), QStringLiteral("震源"), QStringLiteral("規模")});
  FGrid->verticalHeader()->setVisible(false);
  FGrid->verticalHeader()->setDefaultSectionSize(18);
  FGrid->horizontalHeader()->setFixedHeight(18);
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  // The history fits the panel's width: the epicentre column takes what the
  // others leave and a long name is cut ("…", the whole row in the hint),
  // so no horizontal scroll bar eats a row of the narrow window.
  FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FGrid->setTextElideMode(Qt::ElideRight);
  FGrid->setWordWrap(false);
  FGrid->horizontalHeader()->setMinimumSectionSize(8);
  // The call without a column sets all sections, so it has to come before the one that makes the
  // epicentre stretch.
  FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FGrid->horizontalHeader()->setSectionResizeMode(EpicenterColumn, QHeaderView::Stretch);
  QFont gridFont = FGrid->font();
  gridFont.setPointSizeF(8);
  FGrid->setFont(gridFont);
  FGrid->horizontalHeader()->setFont(gridFont);
  // The grid alone has a stretch factor, so it takes the spare height and gives it up when the
  // area box opens.
  root->addWidget(FGrid, 1);
}

// Each fixed column gets the width of a sample text plus four blanks: with a 3-pixel blank and a
// 50-pixel sample that is 62 pixels. The samples are measured in the grid's own font, so a later
// change of that font needs new widths.
void TEEWPanelForm::Init() {
  const QFont font = FGrid->font();
  const double blank = TextWidth(QStringLiteral(" "), font);
  const QStringList samples{QStringLiteral("13(取消)"), QStringLiteral("12:34:56"), QString(),
                            QStringLiteral("M3.4 最大5弱")};
  for (int i = 0; i < samples.size(); ++i)
    if (i != EpicenterColumn) FGrid->setColumnWidth(i, int(std::ceil(4 * blank + TextWidth(samples[i], font))));
  Clear();
  const int height = FHeader->sizeHint().height() + FTiles->sizeHint().height();
  AddLogText(ltInfo, QStringLiteral("EEWBase.Height: ") + QString::number(height));
  FInited = true;
}

// Meant to be called repeatedly: the column sizing and the log line happen once, the emptying each
// time.
void TEEWPanelForm::InitNow() {
  if (!FInited) Init();
  Clear();
}

// Removes the rows with their items but keeps the header and the column widths.
void TEEWPanelForm::Clear() { FGrid->setRowCount(0); }

// These getters read the widgets back, so they report what was really applied rather than what the
// last view asked for.
QColor TEEWPanelForm::HeaderColor() const { return FHeader->palette().color(QPalette::Window); }
QString TEEWPanelForm::Title() const { return FTitle->text(); }
QString TEEWPanelForm::Detail() const { return FDetail->text(); }
QString TEEWPanelForm::ShownDetail() const { return FDetail->ShownText(); }
QColor TEEWPanelForm::DetailColor() const { return FDetail->palette().color(QPalette::WindowText); }

void TEEWPanelForm::SetInfoPanel(const TSiteRec* site, const TEEWRec* report, TDateTime now) {
  // Read anew at each call, so a changed colour setting shows with the next update; without
  // options FColors keeps its last or default values.
  if (FOptions) FColors = TInfoPanelColors::FromOptions(*FOptions);
  SetInfoPanel(site, report, FColors, now);
}

void TEEWPanelForm::SetInfoPanel(const TSiteRec* site, const TEEWRec* report, const TInfoPanelColors& colors,
                                 TDateTime now) {
  try {
    // Make finishes the view before a widget is touched, so an exception in it leaves the panel as
    // it was. It is logged and goes no further.
    Apply(TEEWPanelModel::Make(site, report, colors, now));
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TEEWPanelForm.SetInfoPanel"), e);
  }
}

// An unset optional field leaves that part of the tile as it was. The text colour counts only
// together with a text, while a glyph tile has its picture set at each call, even from a view that
// left the glyph at its default.
void TEEWPanelForm::ApplyTile(TEEWTile* tile, const TEEWTileView& view, bool glyph) {
  if (view.Enabled) tile->SetTileEnabled(*view.Enabled);
  if (view.CaptionEnabled) tile->SetCaptionEnabled(*view.CaptionEnabled);
  if (view.Text) tile->SetText(*view.Text, QColor::fromRgba(view.TextColor));
  if (glyph) tile->SetGlyph(TDataModule::Instance().Glyph(view.Glyph));
}

void TEEWPanelForm::Apply(const TEEWPanelView& view) {
  QPalette pal = FHeader->palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(view.HeaderColor));
  FHeader->setPalette(pal);
  FTitle->SetText(view.Title);
  // Title and detail share one text colour, so both change along with the header's background.
  QPalette titlePal = FTitle->palette();
  titlePal.setColor(QPalette::WindowText, QColor::fromRgba(view.DetailColor));
  FTitle->setPalette(titlePal);
  // An unset detail keeps the old line, whereas the title and the colours are replaced at each
  // call.
  if (view.Detail) FDetail->SetText(*view.Detail);
  QPalette detailPal = FDetail->palette();
  detailPal.setColor(QPalette::WindowText, QColor::fromRgba(view.DetailColor));
  FDetail->setPalette(detailPal);

  ApplyTile(FMagnitude, view.Magnitude, false);
  ApplyTile(FMaxShindo, view.MaxShindo, true);
  ApplyTile(FCountDown, view.CountDown, false);
  ApplyTile(FCurrent, view.Current, true);
  ApplyTile(FEstimated, view.Estimated, true);
  FCurrent->setToolTip(view.CurrentHint);
  // Make fills NewRow just for a report marked as new, so applying a report without that mark, say
  // to move the countdown on, adds no second row.
  if (view.NewRow) AddRow(*view.NewRow);
}

void TEEWPanelForm::AddHistory(const TEEWRec& report) {
  try {
    AddRow(TEEWPanelModel::HistoryRow(report));
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TEEWPanelForm.AddHistory"), e);
  }
}

void TEEWPanelForm::AddRow(const TEEWHistoryRow& row) {
  FGrid->setUpdatesEnabled(false);
  // The count before the insert is the index of the new row, which therefore goes to the bottom.
  const int r = FGrid->rowCount();
  FGrid->insertRow(r);
  const QStringList cells{row.No, row.Time, row.Epicenter, row.Scale};
  for (int c = 0; c < cells.size(); ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    item->setToolTip(row.Hint);
    FGrid->setItem(r, c, item);
  }
  // Keeps the column that was current; with no current cell the grid reports -1, which becomes 0.
  const int column = std::max(0, FGrid->currentColumn());
  FGrid->setCurrentCell(r, column);
  // The item exists by now, because the loop above filled the whole row.
  FGrid->scrollToItem(FGrid->item(r, column));
  FGrid->setUpdatesEnabled(true);
}

void TEEWPanelForm::SetWarningAreas(const std::vector<TP2PEEWArea>& areas) {
  try {
    // Given for every document: written only when the areas change.
    if (areas == FShownAreas) return;
    // Stored before the lines are compared, so the return below still remembers the input for the
    // next call.
    FShownAreas = areas;
    const QStringList lines = TEEWPanelModel::WarningAreaLines(areas);
    // Different areas can read the same: if only the arrival time of an area of kind 11 changes,
    // its line does not, and the label is left alone.
    if (lines == FAreaLines) return;
    FAreaLines = lines;
    FAreas->setText(lines.join(u'\n'));
    // An empty list has also emptied the label by now, so the attribution disappears together with
    // the areas.
    FAreaBox->setVisible(!lines.isEmpty());
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TEEWPanelForm.SetWarningAreas"), e);
  }
}

QString TEEWPanelForm::WarningAreaText() const { return FAreas->text(); }
QString TEEWPanelForm::AttributionText() const { return FAttribution->text(); }
