#pragma once

#include <QFrame>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The drawer menu over the left of the page area: the program information, the
// "強震モニタ" switch, the real-time index choice and the page entries, whose
// tags are page numbers. It only reports what was pressed.
class TDrawer : public QFrame {
  Q_OBJECT

 public:
  explicit TDrawer(QWidget* parent = nullptr);

  void SetAppInfo(const QString& name, const QString& copyright, const QString& version, const QString& os);
  void SetMonitoring(bool on);
  bool Monitoring() const;
  // The entry with a caption, e.g. "ファイル".
  QPushButton* Entry(const QString& caption) const;
  QComboBox* CategoryBox() const { return FCategory; }
  QComboBox* IndexBox() const { return FIndex; }
  QStringList InfoLines() const;
  // Makes the index list wide enough for the longest of these names, so none
  // is cut whichever category is chosen.
  void FitIndexNames(const QStringList& names);

 Q_SIGNALS:
  void entryClicked(int tag);
  // A mouse press on "ファイル", with whether Shift was held.
  void filePressed(bool shift);
  void siteClicked();
  void monitoringToggled(bool on);
  void categoryChosen(int category);
  void indexChosen(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* FName = nullptr;
  QLabel* FCopyright = nullptr;
  QLabel* FVersion = nullptr;
  QLabel* FOS = nullptr;
  QCheckBox* FMonitor = nullptr;
  QComboBox* FCategory = nullptr;
  QComboBox* FIndex = nullptr;
  QList<QPushButton*> FEntries;
  QPushButton* FFile = nullptr;
};
