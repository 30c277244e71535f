#include "TIniDocument.h"

#include "IniValueParse.h"
#include "TLog.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

QString Lower(const QString& s) { return s.toCaseFolded(); }

}  // namespace

void TIniDocument::Clear() {
  FSections.clear();
  FSectionIndex.clear();
  FSkippedLines = 0;
  FInvalidText = false;
}

bool TIniDocument::LoadFromFile(const QString& path) {
  try {
    Clear();
    QFile file(path);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
      AddErrorLog(QStringLiteral("TIniDocument.LoadFromFile"), file.errorString());
      return false;
    }
    LoadFromBytes(file.readAll());
    if (file.error() != QFileDevice::NoError) {
      AddErrorLog(QStringLiteral("TIniDocument.LoadFromFile"), file.errorString());
      return false;
    }
    if (FInvalidText || FSkippedLines > 0) {
      AddErrorLog(QStringLiteral("TIniDocument.LoadFromFile"),
                  QStringLiteral("%1: %2 unreadable lines skipped%3")
                      .arg(QFileInfo(path).fileName())
                      .arg(FSkippedLines)
                      .arg(FInvalidText ? QStringLiteral(", text is not valid UTF-8") : QString()));
    }
    return true;
  } catch (const std::exception& e) {
    Clear();
    AddErrorLog(QStringLiteral("TIniDocument.LoadFromFile"), QString::fromUtf8(e.what()));
    return false;
  }
}

void TIniDocument::LoadFromBytes(const QByteArray& bytes) {
  Clear();
  // The one byte-order mark is skipped below; a second one belongs to the first line
  // (stripping it too would turn a key "\uFEFF[S=x]" into a section once saved).
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QByteArrayView body =
      bytes.startsWith(Utf8Bom) ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
  const QString text = decoder.decode(body);
  FInvalidText = decoder.hasError();

  TSection* current = nullptr;
  qsizetype pos = 0;
  const qsizetype n = text.size();
  while (pos < n) {
    qsizetype end = pos;
    while (end < n && text[end] != u'\r' && text[end] != u'\n') ++end;
    const QString line = text.mid(pos, end - pos);
    // CR LF, LF and a lone CR all end a line.
    pos = end;
    if (pos < n && text[pos] == u'\r') ++pos;
    if (pos < n && text[pos] == u'\n') ++pos;

    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty()) continue;
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
      current = &SectionFor(trimmed.mid(1, trimmed.size() - 2).trimmed());
      continue;
    }
    if (!current) current = &SectionFor(QString());
    if (trimmed.startsWith(u';') || trimmed.startsWith(u'#')) {
      current->Entries.push_back(TEntry{QString(), QString(), line, true});
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
      ++FSkippedLines;
      continue;
    }
    TEntry entry{line.left(eq).trimmed(), line.mid(eq + 1), line, false};
    const QString lower = Lower(entry.Key);
    if (!current->KeyIndex.contains(lower)) current->KeyIndex.insert(lower, int(current->Entries.size()));
    current->Entries.push_back(std::move(entry));
  }
}

TIniDocument::TSection& TIniDocument::SectionFor(const QString& name) {
  const QString lower = Lower(name);
  const auto it = FSectionIndex.constFind(lower);
  if (it != FSectionIndex.constEnd()) return FSections[size_t(*it)];
  FSectionIndex.insert(lower, int(FSections.size()));
  FSections.push_back(TSection{name, {}, {}});
  return FSections.back();
}

const TIniDocument::TEntry* TIniDocument::Find(const QString& section, const QString& key) const {
  const auto s = FSectionIndex.constFind(Lower(section));
  if (s == FSectionIndex.constEnd()) return nullptr;
  const TSection& sec = FSections[size_t(*s)];
  const auto k = sec.KeyIndex.constFind(Lower(key));
  return k == sec.KeyIndex.constEnd() ? nullptr : &sec.Entries[size_t(*k)];
}

bool TIniDocument::SectionExists(const QString& section) const {
  return FSectionIndex.contains(Lower(section));
}

bool TIniDocument::ValueExists(const QString& section, const QString& key) const {
  return Find(section, key) != nullptr;
}

QString TIniDocument::ReadString(const QString& section, const QString& key, const QString& fallback) const {
  const TEntry* e = Find(section, key);
  return e ? e->Value : fallback;
}

int32_t TIniDocument::ReadInteger(const QString& section, const QString& key, int32_t fallback) const {
  const TEntry* e = Find(section, key);
  if (!e) return fallback;
  return ParseIniInteger(e->Value).value_or(fallback);
}

float TIniDocument::ReadFloat(const QString& section, const QString& key, float fallback) const {
  const TEntry* e = Find(section, key);
  if (!e) return fallback;
  return ParseIniSingle(e->Value).value_or(fallback);
}

bool TIniDocument::ReadBool(const QString& section, const QString& key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TIniDocument::WriteString(const QString& section, const QString& key, const QString& value) {
  QString oneLine = value;
  oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
  TSection& sec = SectionFor(section);
  const QString lower = Lower(key);
  const auto k = sec.KeyIndex.constFind(lower);
  if (k != sec.KeyIndex.constEnd()) {
    TEntry& e = sec.Entries[size_t(*k)];
    if (e.Value != oneLine) {
      e.Value = oneLine;
      e.RawLine.clear();
    }
    return;
  }
  sec.KeyIndex.insert(lower, int(sec.Entries.size()));
  sec.Entries.push_back(TEntry{key, oneLine, QString(), false});
}

QStringList TIniDocument::Sections() const {
  QStringList names;
  for (const TSection& s : FSections) names << s.Name;
  return names;
}

QStringList TIniDocument::Keys(const QString& section) const {
  QStringList keys;
  const auto s = FSectionIndex.constFind(Lower(section));
  if (s == FSectionIndex.constEnd()) return keys;
  for (const TEntry& e : FSections[size_t(*s)].Entries)
    if (!e.IsComment) keys << e.Key;
  return keys;
}

QByteArray TIniDocument::SaveToBytes() const {
  QString text;
  const auto writeSection = [&text](const TSection& s, bool header) {
    if (header) text += u'[' + s.Name + QStringLiteral("]\r\n");
    for (const TEntry& e : s.Entries) {
      text += e.RawLine.isEmpty() ? e.Key + u'=' + e.Value : e.RawLine;
      text += QStringLiteral("\r\n");
    }
    text += QStringLiteral("\r\n");
  };
  // Lines before the first section header belong to the unnamed section; they
  // must stay in front of every header to be read back there.
  for (const TSection& s : FSections)
    if (s.Name.isEmpty() && !s.Entries.empty()) writeSection(s, false);
  for (const TSection& s : FSections)
    if (!s.Name.isEmpty()) writeSection(s, true);
  return Utf8Bom + text.toUtf8();
}

bool TIniDocument::SaveToFile(const QString& path, QString* error) const {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  try {
    const QByteArray bytes = SaveToBytes();
    // A temporary file is created readable and writable by its owner only; the
    // settings hold the push service's server key.
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (!temp.open()) return fail(temp.errorString());
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (temp.write(bytes) != bytes.size() || !temp.flush()) return fail(temp.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(temp.handle()) != 0) return fail(QStringLiteral("cannot flush to disk"));
#endif
    const QString tempName = temp.fileName();
    temp.close();
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(tempName.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), ec);
    if (ec) return fail(QString::fromStdString(ec.message()));
    temp.setAutoRemove(false);
    return true;
  } catch (const std::exception& e) {
    return fail(QString::fromUtf8(e.what()));
  }
}
