/*
 * Stands in for the settings page in tests, without widgets. The page gives each new editor away
 * to its caller and keeps a bare pointer to it under its item, which the editor erases in its
 * destructor. So the page must outlive its editors. The helpers at the end write files, read logs
 * and switch the current folder.
 */
#include "SettingsTestSupport.h"

#include "OptionsErrorFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

void TFakeEditor::ShowValue(const TOptionsValue& value) {
  FShown = value;
  // FShown is already set, so a handler that reads EditedValue gets the new value.
  if (FItem.ItemType() == itColor) FItem.OnChange();
}

void TFakeEditor::UserEdit(const TOptionsValue& value) {
  FShown = value;
  FItem.OnChange();
}

// Removes itself from the page's register when the item frees it.
class TTrackedEditor : public TFakeEditor {
 public:
  TTrackedEditor(TOptionsItem& item, TFakePage& page)
      : TFakeEditor(item, item.Value()), FPage(page), FKey(&item) {}
  ~TTrackedEditor() override { FPage.FEditors.erase(FKey); }

 private:
  TFakePage& FPage;
  const TOptionsItem* FKey;
};

std::unique_ptr<TOptionsItemEditor> TFakePage::CreateEditor(TOptionsItem& item) {
  auto editor = std::make_unique<TTrackedEditor>(item, *this);
  FEditors[&item] = editor.get();
  return editor;
}

TFakeEditor* TFakePage::EditorOf(const TOptionsItem& item) const {
  const auto it = FEditors.find(&item);
  return it == FEditors.end() ? nullptr : it->second;
}

int TFakePage::LiveEditors() const { return int(FEditors.size()); }

TCurrentDir::TCurrentDir(const QString& path) : FOld(QDir::currentPath()) { QDir::setCurrent(path); }
// Nested objects must go in reverse order for the first folder to return.
TCurrentDir::~TCurrentDir() { QDir::setCurrent(FOld); }

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QStringList ErrorLogLines() { return ReadLines(LogFolderFile(QStringLiteral("KelvorError.log"))); }

QStringList OptionsErrorLines() { return ReadLines(OptionsErrorFilePath()); }
