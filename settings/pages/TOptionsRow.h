#pragma once

#include "TElidedCaption.h"
#include "TOptionsEditors.h"
#include "TOptionsItemEditor.h"

#include <QLabel>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class TOptionsItem;

// What a row needs from the page around it.
struct TRowContext {
  QWidget* Parent = nullptr;           // the page's scroll content
  QVBoxLayout* Layout = nullptr;       // rows stack here in creation order
  QStringList FontNames;               // offered by the font-name editors
  TColorComboEx::TPickerProc Picker;   // opens the colour picker for a colour field
  QString StartFolder;                 // where folder and file choosers start
};

// The row of one setting on an advanced settings page: caption and editor on
// one line, the hint under them, a grey line at the bottom; or a grey section
// band for a header. The row's widgets live as long as this object, which the
// item owns while its page is shown.
class TOptionsRow : public TOptionsItemEditor {
 public:
  TOptionsRow(TOptionsItem& item, const TRowContext& context);
  ~TOptionsRow() override;

  void ShowValue(const TOptionsValue& value) override;
  TOptionsValue EditedValue() const override;
  void SetCaptionColor(TAlphaColor color) override;

  QWidget* Panel() const { return FPanel; }
  TElidedCaption* CaptionLabel() const { return FCaption; }
  QWidget* Control() const { return FControl; }
  QToolButton* SubControl() const { return FSubControl; }
  QToolButton* EditButton() const { return FEditButton; }
  QLabel* HintLabel() const { return FHintLabel; }

 private:
  void CreateHeader(const TRowContext& context);
  void CreateControl(const TRowContext& context);
  QWidget* CreateEditor(const TRowContext& context);
  void Report();

  TOptionsItem& FItem;
  QPointer<QWidget> FPanel;
  TElidedCaption* FCaption = nullptr;
  QWidget* FControl = nullptr;
  QToolButton* FSubControl = nullptr;
  QToolButton* FEditButton = nullptr;
  QLabel* FHintLabel = nullptr;
  bool FFilling = false;
};
