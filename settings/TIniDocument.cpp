/*
 * Reads the settings file into sections of entries, answers lookups through case-folded hash
 * indexes, and writes the entries back in order. Each entry carries both its parsed value and the
 * bytes it was read with; saving prefers the bytes, and a changed value clears them. The indexes
 * hold positions in the vectors, so entries may be appended freely, but removing any means
 * rebuilding the indexes. Loading also notes damage per line and for the whole file, which
 * DropDamagedLines uses to decide what stays.
 */
#include "TIniDocument.h"

#include "IniValueParse.h"
#include "TLog.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// Both indexes are filled and searched with names folded here; a lookup with an unfolded name
// would miss.
QString Lower(const QString& s) { return s.toCaseFolded(); }

}  // namespace

// The application folder is left alone, since it is set by the caller and does not come from the
// file.
void TIniDocument::Clear() {
  FSections.clear();
  FSectionIndex.clear();
  FLoadState = TIniLoadState::Missing;
  FLoadError.clear();
  FFileSize = 0;
  FDamage = TDamage();
}

namespace {

QString DamageText(const TIniDocument::TDamage& d) {
  QStringList parts;
  if (d.InvalidText) parts << QStringLiteral("text is not valid UTF-8");
  if (d.ControlBytes) parts << QStringLiteral("control bytes in the text");
  if (d.NoKeys) parts << QStringLiteral("no key in the file");
  if (d.UnparsedLines > 0) parts << QStringLiteral("%1 lines without a key kept as they are").arg(d.UnparsedLines);
  return parts.join(QStringLiteral(", "));
}

}  // namespace

bool TIniDocument::LoadFromFile(const QString& path) {
  const QString place = QStringLiteral("TIniDocument.LoadFromFile");
  const QString name = QFileInfo(path).fileName();
  // Clear comes first because it would wipe the state and the reason set after it.
  const auto cannotRead = [&](TIniLoadState state, const QString& why) {
    Clear();
    FLoadState = state;
    FLoadError = why;
    AddErrorLog(place, name + QStringLiteral(": not read: ") + why);
    return false;
  };
  try {
    Clear();
    QFile file(path);
    // exists() follows links, so a link whose target is gone also counts as not existing. The
    // second test sends it on to open(), where it fails as Unreadable instead of passing for a
    // missing file.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return true;
    if (!file.open(QIODevice::ReadOnly)) return cannotRead(TIniLoadState::Unreadable, file.errorString());
    // A special file may not know its size, so the read itself is bounded too.
    const qint64 size = file.size();
    // One byte more than the limit is enough to tell a file that is too large from one of exactly
    // the limit.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) return cannotRead(TIniLoadState::Unreadable, file.errorString());
    if (size > MaxFileSize || bytes.size() > MaxFileSize) {
      cannotRead(TIniLoadState::TooLarge, QStringLiteral("larger than %1 bytes").arg(MaxFileSize));
      // Set after cannotRead, whose Clear resets the size to 0.
      FFileSize = std::max<qint64>(size, bytes.size());
      return false;
    }
    LoadFromBytes(bytes);
    if (FLoadState == TIniLoadState::Damaged) AddErrorLog(place, name + QStringLiteral(": ") + DamageText(FDamage));
    return true;
  } catch (const std::exception& e) {
    return cannotRead(TIniLoadState::Unreadable, ExceptionText(e));
  }
}

void TIniDocument::LoadFromBytes(const QByteArray& bytes) {
  Clear();
  const QByteArrayView body =
      bytes.startsWith(Utf8Bom) ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);

  // Points into FSections, which may move when a section is added; it is therefore set again from
  // each SectionFor call that could add one.
  TSection* current = nullptr;
  bool underDamagedHeader = false;
  int keys = 0;
  qsizetype pos = 0;
  const qsizetype n = body.size();
  while (pos < n) {
    qsizetype end = pos;
    while (end < n && body[end] != '\r' && body[end] != '\n') ++end;
    const QByteArrayView raw = body.sliced(pos, end - pos);
    // CR LF, LF and a lone CR all end a line.
    pos = end;
    // Taking an optional CR and then an optional LF makes CR LF one line end. LF CR counts as two,
    // but the empty line between them is passed over.
    if (pos < n && body[pos] == '\r') ++pos;
    if (pos < n && body[pos] == '\n') ++pos;

    // Each line is decoded on its own: a bad byte spoils its line's value, never
    // its neighbours', and the line's bytes are kept for the save. The file's one
    // byte-order mark is skipped above; another belongs to its line (dropping it
    // would turn a key "\uFEFF[S=x]" into a section once saved).
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString line = decoder.decode(raw);
    bool damaged = decoder.hasError();
    if (decoder.hasError()) FDamage.InvalidText = true;
    // The raw bytes are checked because control characters, NUL included, are valid UTF-8 and
    // raise no decoder error.
    for (const char c : raw)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') FDamage.ControlBytes = damaged = true;

    const QString trimmed = line.trimmed();
    // Blank lines are not stored; SaveToBytes puts one after each section it writes, so they do
    // not pile up over repeated loads and saves.
    if (trimmed.isEmpty()) continue;
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
      // A repeated header continues the section first read under that name, and only the first
      // header's bytes are kept.
      current = &SectionFor(trimmed.mid(1, trimmed.size() - 2).trimmed(), raw.toByteArray());
      if (damaged) current->DamagedHeader = true;
      underDamagedHeader = damaged;
      continue;
    }
    if (!current) current = &SectionFor(QString());
    // The name of a damaged header cannot be relied on, so the lines below it count as damaged
    // until the next header.
    damaged = damaged || underDamagedHeader;
    const qsizetype eq = line.indexOf(u'=');
    const bool comment = trimmed.startsWith(u';') || trimmed.startsWith(u'#');
    // The comment test comes before the split at "=", so "; Port=1" stays a comment and never
    // becomes a key.
    if (comment || eq < 0) {
      if (!comment) ++FDamage.UnparsedLines;
      current->Entries.push_back(TEntry{QString(), QString(), raw.toByteArray(), true, damaged});
      continue;
    }
    // Only the key is trimmed. "Key = a=b" gives the key "Key" and the value " a=b", with its
    // leading space and second "=".
    TEntry entry{line.left(eq).trimmed(), line.mid(eq + 1), raw.toByteArray(), false, damaged};
    const QString lower = Lower(entry.Key);
    // With duplicate keys the first one answers lookups; the later ones stay in Entries and are
    // saved back.
    if (!current->KeyIndex.contains(lower)) current->KeyIndex.insert(lower, int(current->Entries.size()));
    current->Entries.push_back(std::move(entry));
    ++keys;
  }
  // An empty file or one with only comments or headers is not damaged; at least one unparsed line
  // is needed. Unparsed lines beside a real key do not count as damage either.
  FDamage.NoKeys = keys == 0 && FDamage.UnparsedLines > 0;
  const bool damaged = FDamage.InvalidText || FDamage.ControlBytes || FDamage.NoKeys;
  FLoadState = damaged ? TIniLoadState::Damaged : TIniLoadState::Loaded;
}

// Finds the section or appends it; rawHeader is used only when it is new. The reference holds only
// until the next section is added.
TIniDocument::TSection& TIniDocument::SectionFor(const QString& name, const QByteArray& rawHeader) {
  const QString lower = Lower(name);
  const auto it = FSectionIndex.constFind(lower);
  if (it != FSectionIndex.constEnd()) return FSections[size_t(*it)];
  FSectionIndex.insert(lower, int(FSections.size()));
  FSections.push_back(TSection{name, rawHeader, false, {}, {}});
  return FSections.back();
}

// The pointer leads into the section's entries, so use it before the next write or load.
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
  // A value that is present but does not read as an integer gives the fallback, just like a
  // missing key.
  return ParseIniInteger(e->Value).value_or(fallback);
}

float TIniDocument::ReadFloat(const QString& section, const QString& key, float fallback) const {
  const TEntry* e = Find(section, key);
  if (!e) return fallback;
  return ParseIniSingle(e->Value).value_or(fallback);
}

bool TIniDocument::ReadBool(const QString& section, const QString& key, bool fallback) const {
  // Goes through the integer form: any number but 0 is true, while a word such as "true" does not
  // parse and gives the fallback.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TIniDocument::WriteString(const QString& section, const QString& key, const QString& value) {
  QString oneLine = value;
  for (QChar& c : oneLine)
    if (c.unicode() < 0x20 && c != u'\t') c = u' ';
  TSection& sec = SectionFor(section);
  const QString lower = Lower(key);
  const auto k = sec.KeyIndex.constFind(lower);
  if (k != sec.KeyIndex.constEnd()) {
    TEntry& e = sec.Entries[size_t(*k)];
    // An equal value keeps the line's original bytes, with its spacing; a different one clears
    // them, so that the save composes the line from key and value.
    if (e.Value != oneLine) {
      e.Value = oneLine;
      e.RawLine.clear();
    }
    // Set even when the value did not change: it tells DropDamagedLines that the program vouches
    // for this value, though its line was read damaged.
    e.Written = true;
    return;
  }
  // The size before the push is the position the new entry gets, so the index must be filled
  // first.
  sec.KeyIndex.insert(lower, int(sec.Entries.size()));
  sec.Entries.push_back(TEntry{key, oneLine, QByteArray(), false, false, true});
}

void TIniDocument::DropDamagedLines() {
  std::vector<TSection> kept;
  for (TSection& s : FSections) {
    if (s.DamagedHeader) continue;
    TSection clean{s.Name, s.RawHeader, false, {}, {}};
    for (TEntry& e : s.Entries) {
      // Damage alone does not drop a key; one written since the load stays.
      if (e.IsKeptLine || (e.Damaged && !e.Written)) continue;
      // A key the program wrote goes back as the text it holds, never as the
      // bytes it was read with.
      if (e.Damaged) e.RawLine.clear();
      e.Damaged = false;
      const QString lower = Lower(e.Key);
      // Positions shift as lines drop out, so the index is built anew. If the first of two
      // duplicate keys was dropped, the second now answers lookups.
      if (!clean.KeyIndex.contains(lower)) clean.KeyIndex.insert(lower, int(clean.Entries.size()));
      clean.Entries.push_back(std::move(e));
    }
    // A section left without keys goes too, header included.
    if (!clean.Entries.empty()) kept.push_back(std::move(clean));
  }
  FSections = std::move(kept);
  FSectionIndex.clear();
  for (size_t i = 0; i < FSections.size(); ++i) FSectionIndex.insert(Lower(FSections[i].Name), int(i));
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
  // Duplicate keys are listed as often as they occur, although Find reaches only the first.
  for (const TEntry& e : FSections[size_t(*s)].Entries)
    if (!e.IsKeptLine) keys << e.Key;
  return keys;
}

QByteArray TIniDocument::SaveToBytes() const {
  QByteArray out = Utf8Bom;
  const auto writeSection = [&out](const TSection& s, bool header) {
    if (header) {
      out += s.RawHeader.isEmpty() ? (u'[' + s.Name + u']').toUtf8() : s.RawHeader;
      out += "\r\n";
    }
    for (const TEntry& e : s.Entries) {
      // Raw bytes win over the parsed text, which is why whoever changes Value must clear RawLine.
      out += e.RawLine.isEmpty() ? (e.Key + u'=' + e.Value).toUtf8() : e.RawLine;
      out += "\r\n";
    }
    out += "\r\n";
  };
  // Lines before the first section header belong to the unnamed section; they
  // must stay in front of every header to be read back there.
  for (const TSection& s : FSections)
    if (s.Name.isEmpty() && !s.Entries.empty()) writeSection(s, false);
  for (const TSection& s : FSections)
    if (!s.Name.isEmpty()) writeSection(s, true);
  return out;
}

bool TIniDocument::SaveToFile(const QString& path, QString* error) const {
  return SaveBytesToFile(path, SaveToBytes(), error);
}

QString TIniDocument::FileBehindLinks(const QString& path) {
  // As many links as the system itself follows before it gives up.
  QString file = path;
  // The bound ends a ring of links, in which case the path is returned as it was given.
  for (int hop = 0; hop < 40; ++hop) {
    const QFileInfo info(file);
    if (!info.isSymLink()) return file;
    file = info.symLinkTarget();
  }
  return path;
}

// The order matters: write, flush, sync, and only then rename. A failure before the rename leaves
// the old file as it was, and the temporary file sits beside the target because a rename cannot
// cross file systems.
bool TIniDocument::SaveBytesToFile(const QString& path, const QByteArray& bytes, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  try {
    // A link to the settings file (kept with the user's other dotfiles, say)
    // stays a link: the new file goes where the link points, and the rename
    // there replaces the old target in one step.
    const QString target = FileBehindLinks(path);
    // A temporary file is created readable and writable by its owner only; the
    // settings hold the push service's server key.
    QTemporaryFile temp(target + QStringLiteral(".XXXXXX"));
    if (!temp.open()) return fail(temp.errorString());
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write, as on a full disk, ends here before the old file is touched.
    if (temp.write(bytes) != bytes.size() || !temp.flush()) return fail(temp.errorString());
#ifdef Q_OS_UNIX
    // flush() only hands the data to the system. Without the sync, a power loss after the rename
    // could leave the new name on incomplete content.
    if (::fsync(temp.handle()) != 0) return fail(QStringLiteral("cannot flush to disk"));
#endif
    const QString tempName = temp.fileName();
    temp.close();
    std::error_code ec;
    // This rename replaces an existing target, which QFile::rename refuses to do.
    std::filesystem::rename(std::filesystem::path(tempName.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (ec) return fail(QString::fromStdString(ec.message()));
    // Until here every failure path leaves the temporary file to be deleted by its destructor;
    // after the rename nothing remains under the temporary name.
    temp.setAutoRemove(false);
    return true;
  } catch (const std::exception& e) {
    return fail(ExceptionText(e));
  }
}
