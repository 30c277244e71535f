/*
 * Carries one setting from its definition text through the settings document and the editor row
 * and back. The constructor parses the definition, reads the stored text and checks it against the
 * permitted range, falling back to the default when the text is unusable. FValue is the centre:
 * ReadIni and SetControlToValue fill it, WriteIni and SetValueToControl pass it on. The item's
 * kind decides how the value is parsed, formatted and compared. Parsing, writing and row-building
 * errors are logged here, so one bad setting does not stop the others.
 */
#include "TOptionsItem.h"

#include "TLog.h"

#include "IniValueParse.h"
#include "OptionsErrorFile.h"
#include "TIniDocument.h"
#include "TOptionsEditorHost.h"
#include "TOptionsItemEditor.h"

#include <QStringList>

#include <array>
#include <stdexcept>

namespace {

const QString AppDirMacro = QStringLiteral("$(AppDir)");

// With the folder C:\App, "$(AppDir)\a.wav" becomes "C:\App\a.wav". If no folder is known, the
// macro stays in the text.
QString ExpandAppDir(QString text, const QString& appFolder) {
  if (!appFolder.isEmpty()) text.replace(AppDirMacro, appFolder, Qt::CaseInsensitive);
  return text;
}

// The reverse of ExpandAppDir, used on writing: paths inside the program folder are stored with
// the macro and stay valid when the folder is moved.
QString CollapseAppDir(QString text, const QString& appFolder) {
  // Without a known folder there is nothing to replace (an empty pattern would
  // match between every two characters).
  if (!appFolder.isEmpty()) text.replace(appFolder, AppDirMacro, Qt::CaseInsensitive);
  return text;
}


// Turns a failed parse into an exception, so that SetDefaultValue handles every bad default in its
// one catch block.
int32_t ParseIntegerOrThrow(const QString& text) {
  if (const auto v = ParseIniInteger(text)) return *v;
  throw std::invalid_argument("'" + text.toStdString() + "' is not a valid integer value");
}

float ParseSingleOrThrow(const QString& text) {
  if (const auto v = ParseIniSingle(text)) return *v;
  throw std::invalid_argument("'" + text.toStdString() + "' is not a valid floating point value");
}

}  // namespace

// The position in this array is cast to the enum, so the names must stay in the order of
// TItemType. Letter case is ignored, and an unknown name gives itString.
TItemType TOptionsItem::ItemTypeFromName(const QString& name) {
  static const std::array<const char16_t*, 10> names{u"itString",  u"itPassword", u"itFolder",  u"itFile",
                                                     u"itInteger", u"itSingle",   u"itBoolean", u"itStrList",
                                                     u"itColor",   u"itHeader"};
  for (size_t i = 0; i < names.size(); ++i)
    if (name.compare(QStringView(names[i]), Qt::CaseInsensitive) == 0) return static_cast<TItemType>(i);
  return itString;
}

// The order matters: the kind decides how the default is parsed, ReadIni falls back to that
// default, and the range check needs the value ReadIni produced.
TOptionsItem::TOptionsItem(const QString& itemString, TIniDocument* ini, TOptionsEditorHost* parent,
                           TOptionsChangeEvent onChange)
    : FOnChange(std::move(onChange)), FIni(ini), FParent(parent) {
  try {
    const QStringList fields = itemString.split(u',');
    // With any other number of fields the members keep their initial state: an itString with empty
    // section, key and default.
    if (fields.size() == 7) {
      FSection = fields[0];
      FKeyName = fields[1];
      FItemType = ItemTypeFromName(fields[2]);
      // Folder and file defaults may contain the macro, which is expanded through FIni; that is
      // why FIni is set in the initializer list.
      SetDefaultValue(fields[3]);
      FCaptionStr = fields[4];
      FHint = fields[5];
      // Entries are separated by a backslash and an "n" in the definition, since a comma would
      // have split the field. The replacement comes after the split: "0\n100\n5" becomes
      // "0,100,5".
      FArrayStr = QString(fields[6]).replace(QStringLiteral("\\n"), QStringLiteral(","));
    }
  } catch (const std::exception& e) {
    WriteOptionsError(QStringLiteral("TOptionsItem.Create"), ExceptionText(e));
  }
  ReadIni();
  FMin = FMax = FStep = 0;
  FDigits = 4;
  // The extra field means minimum, maximum, step and digits here. "0,100,5" gives 0 to 100 in
  // steps of 5 with 4 digits, and a stored 150 is replaced by the default. With fewer than two
  // entries there is no range check.
  if (FItemType == itInteger || FItemType == itSingle) {
    const QStringList range = FArrayStr.split(u',');
    if (range.size() >= 2) {
      FMin = ParseIniSingle(range[0]).value_or(0.0f);
      FMax = ParseIniSingle(range[1]).value_or(0.0f);
      if (range.size() >= 3) FStep = ParseIniSingle(range[2]).value_or(0.0f);
      if (range.size() >= 4) FDigits = ParseIniInteger(range[3]).value_or(4);
      const float v = FValue.AsFloat();
      if (v < FMin || v > FMax) {
        FValue = FDefaultValue;
        // Only a key present in the document is reported, so a default outside the range is not
        // logged as a user's error.
        if (FIni && FIni->ValueExists(FSection, FKeyName))
          ReportBadValue(QStringLiteral("outside %1 to %2").arg(double(FMin)).arg(double(FMax)));
      }
    }
  } else if (FItemType == itStrList && !FArrayStr.isEmpty()) {
    // An index must name one of the entries the editor offers.
    const int entries = int(FArrayStr.split(u',').size());
    const int v = FValue.AsInt();
    // With three entries the valid indexes are 0, 1 and 2.
    if (v < 0 || v >= entries) {
      FValue = FDefaultValue;
      if (FIni && FIni->ValueExists(FSection, FKeyName))
        ReportBadValue(QStringLiteral("not one of the %1 entries").arg(entries));
    }
  }
}

QString TOptionsItem::AppFolder() const { return FIni ? FIni->AppFolder() : QString(); }

// Saves FValue, not what the row shows: an edit that SetControlToValue has not copied is lost
// here.
TOptionsItem::~TOptionsItem() {
  WriteIni();
  FreeControl();
}

// A default that cannot be parsed is logged and leaves an empty TOptionsValue, so the item still
// exists and the rest of the group can load.
void TOptionsItem::SetDefaultValue(const QString& text) {
  try {
    switch (FItemType) {
      case itFolder:
      case itFile: FDefaultValue = TOptionsValue(ExpandAppDir(text, AppFolder())); break;
      case itInteger:
      case itStrList:
      case itColor: FDefaultValue = TOptionsValue(ParseIntegerOrThrow(text)); break;
      case itSingle: FDefaultValue = TOptionsValue(ParseSingleOrThrow(text)); break;
      case itBoolean: FDefaultValue = TOptionsValue(ParseIntegerOrThrow(text) != 0); break;
      case itString:
      case itPassword:
        // A backslash and a "t" stand for a comma in a text default, because a real comma would
        // end the field.
        FDefaultValue = TOptionsValue(QString(text).replace(QStringLiteral("\\t"), QStringLiteral(",")));
        break;
      case itHeader: break;
    }
  } catch (const std::exception& e) {
    FDefaultValue = TOptionsValue();
    WriteOptionsError(QStringLiteral("TOptionsItem.SetDefaultValue"), ExceptionText(e));
  }
}

void TOptionsItem::ReportBadValue(const QString& rule) {
  // The value itself stays out of the line: a hand-edited file can put anything
  // there, the push server key included.
  WriteOptionsError(QStringLiteral("TOptionsItem.ReadIni"),
                    FSection + u'/' + FKeyName + QStringLiteral(": ") + rule + QStringLiteral(", default used"));
}

void TOptionsItem::ReadIni() {
  if (!FIni) {
    if (FItemType != itHeader) FValue = FDefaultValue;
    return;
  }
  // A key that is missing, or (for numbers) present with an empty text, quietly
  // takes the default; a text that is not of the item's kind takes it with a line
  // in the error file.
  const bool present = FIni->ValueExists(FSection, FKeyName);
  const QString text = present ? FIni->ReadString(FSection, FKeyName, QString()) : QString();
  const bool blank = text.trimmed().isEmpty();
  switch (FItemType) {
    case itFolder:
    case itFile:
      // A key present with an empty text keeps the empty path; only a missing key takes the
      // default.
      FValue = TOptionsValue(ExpandAppDir(present ? text : FDefaultValue.AsText(), AppFolder()));
      break;
    case itInteger:
    case itStrList:
    case itBoolean: {
      const auto v = blank ? std::nullopt : ParseIniInteger(text);
      if (v) {
        // Any nonzero integer counts as true, so a stored "2" reads as true and is written back as
        // "1".
        FValue = FItemType == itBoolean ? TOptionsValue(*v != 0) : TOptionsValue(*v);
      } else {
        FValue = FDefaultValue;
        if (!blank) ReportBadValue(QStringLiteral("not an integer"));
      }
      break;
    }
    case itSingle: {
      const auto v = blank ? std::nullopt : ParseIniSingle(text);
      FValue = v ? TOptionsValue(*v) : FDefaultValue;
      if (!v && !blank) ReportBadValue(QStringLiteral("not a decimal number with a point"));
      break;
    }
    case itColor: {
      // An unreadable colour must not turn into 0, which is fully transparent:
      // whatever it paints would vanish from the map.
      const auto v = present ? ParseIniInteger(text) : std::nullopt;
      // Unlike the number kinds, this does not test `blank`: an empty text goes to the parser too,
      // and is reported if that fails.
      FValue = v ? TOptionsValue(*v) : FDefaultValue;
      if (!v && present) ReportBadValue(QStringLiteral("not a colour ($AARRGGBB)"));
      break;
    }
    case itString:
    // Text has no invalid form, so an empty string in the document is kept as the user's choice.
    case itPassword: FValue = present ? TOptionsValue(text) : FDefaultValue; break;
    case itHeader: break;
  }
}

QString TOptionsItem::FileText() const {
  switch (FItemType) {
    case itFolder:
    case itFile: return CollapseAppDir(FValue.AsText(), AppFolder());
    case itInteger:
    case itStrList: return QString::number(FValue.AsInt());
    // Uses the digits from the definition, or 4 when it gives none.
    case itSingle: return FormatIniSingle(FValue.AsFloat(), FDigits);
    case itBoolean: return FValue.AsBool() ? QStringLiteral("1") : QStringLiteral("0");
    case itColor: return FormatIniColor(FValue.AsColor());
    case itString:
    case itPassword:
    case itHeader: break;
  }
  return FValue.AsText();
}

// Items still at their default are written too. Standard exceptions stop here, which matters
// because the destructor calls this.
void TOptionsItem::WriteIni() {
  if (!FIni || FItemType == itHeader) return;
  try {
    FIni->WriteString(FSection, FKeyName, FileText());
  } catch (const std::exception& e) {
    WriteOptionsError(QStringLiteral("TOptionsItem.WriteIni(") + FSection + u'/' + FKeyName + u')',
                      ExceptionText(e));
  }
}

std::optional<TAlphaColor> TOptionsItem::CaptionColor() const {
  switch (FItemType) {
    case itString:
    case itPassword:
    case itFolder:
    case itFile: {
      const QString def = FDefaultValue.AsText();
      // For text kinds, black is not requested when the value matches the default. An empty
      // default gives no colour either, whatever the value.
      if (!def.isEmpty() && FValue.AsText() != def) return ColorBlue;
      return std::nullopt;
    }
    case itSingle:
      // Compares the written forms, so a float difference too small to appear in the file does not
      // turn the caption blue.
      return FormatIniSingle(FValue.AsFloat(), FDigits) == FormatIniSingle(FDefaultValue.AsFloat(), FDigits)
                 ? ColorBlack
                 : ColorBlue;
    case itInteger:
    case itBoolean:
    case itStrList:
    case itColor: return FValue == FDefaultValue ? ColorBlack : ColorBlue;
    case itHeader: break;
  }
  return std::nullopt;
}

void TOptionsItem::CreateControl() {
  // A second call while the row exists does nothing, so a page cannot get the same row twice.
  if (!FParent || FEditor) return;
  try {
    // The row comes filled with the value: showing it here again would report a
    // change from a colour field before the user touched anything.
    FEditor = FParent->CreateEditor(*this);
    if (const auto color = CaptionColor(); color && FItemType != itHeader) FEditor->SetCaptionColor(*color);
  } catch (const std::exception& e) {
    WriteOptionsError(FItemType == itHeader ? QStringLiteral("TOptionsItem.CreateHeader")
                                            : QStringLiteral("TOptionsItem.CreateControl"),
                      ExceptionText(e));
  }
}

// After this Editor() returns null, and the methods that exchange values with the row do nothing.
void TOptionsItem::FreeControl() { FEditor.reset(); }

void TOptionsItem::SetValueToControl() {
  if (!FEditor || FItemType == itHeader) return;
  FEditor->ShowValue(FValue);
  if (const auto color = CaptionColor()) FEditor->SetCaptionColor(*color);
}

// Shows the default without touching FValue. It becomes the item's value only if SetControlToValue
// runs later, so the user can still back out.
void TOptionsItem::SetDefaultValueToControl() {
  if (!FEditor || FItemType == itHeader) return;
  FEditor->ShowValue(FDefaultValue);
  FEditor->SetCaptionColor(ColorBlack);
}

// Takes the row's value as it is: the range is not checked again, the change event is not raised
// and nothing is written yet.
void TOptionsItem::SetControlToValue() {
  if (!FEditor || FItemType == itHeader) return;
  FValue = FEditor->EditedValue();
}

// Does not copy the edit into FValue itself, so a listener that needs the new value must not
// assume Value() already holds it.
void TOptionsItem::OnChange() {
  if (FOnChange) FOnChange(this);
}
