#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// What reading the settings file found.
enum class TIniLoadState {
  Missing,     // no file: an empty document
  Loaded,      // read cleanly
  Damaged,     // read, but it is not a clean settings file (see Damage())
  Unreadable,  // exists but could not be read: an empty document
  TooLarge     // larger than any settings file; not read: an empty document
};

// The settings file held in memory. Section and key names are compared without
// regard to letter case and keep the order in which they were first read or
// written; a value is everything after the first "=" of its line. Every line
// that is not rewritten with a new value is saved back with the bytes it was
// read with: keys of other versions of the program, comments, lines without a
// key and bytes that are not valid UTF-8 all survive a save.
class TIniDocument {
 public:
  // A settings file is a few tens of kilobytes; anything past this is not one.
  static constexpr qint64 MaxFileSize = 1024 * 1024;

  // Why a file that could be read is not clean.
  struct TDamage {
    bool InvalidText = false;   // not valid UTF-8
    bool ControlBytes = false;  // NUL or other control bytes: not a text file
    int UnparsedLines = 0;      // lines that are neither a section, a key nor a comment
    bool NoKeys = false;        // text, but not one key in it
  };

  TIniDocument() = default;

  // Replaces the content with the file's and logs one line when the file is not
  // clean. True when the file was missing or its content could be read (see
  // LoadState() for whether it was clean).
  bool LoadFromFile(const QString& path);
  // Replaces the content with UTF-8 text; a byte-order mark is skipped.
  void LoadFromBytes(const QByteArray& bytes);
  // The whole document as UTF-8 with a byte-order mark, CR LF line ends.
  QByteArray SaveToBytes() const;
  // Writes the document to a temporary file beside the file `path` names,
  // readable by its owner only, and renames it over that file; the old file stays
  // untouched until the new one is complete. A symbolic link is followed: its
  // target is replaced and the link stays. False with the reason in `error` when
  // anything failed.
  bool SaveToFile(const QString& path, QString* error = nullptr) const;
  // The same for bytes already made by SaveToBytes.
  static bool SaveBytesToFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);
  // The file a save of `path` replaces: `path` itself, or the end of the chain of
  // symbolic links that starts there (which need not exist yet).
  static QString FileBehindLinks(const QString& path);

  // Keeps only the settings: keys read from clean lines and every key written
  // since the load. Comments, lines without a key, lines whose bytes were not
  // clean text and sections under such a header are dropped, so that a file
  // saved from here reads cleanly.
  void DropDamagedLines();

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
  int32_t ReadInteger(const QString& section, const QString& key, int32_t fallback) const;
  float ReadFloat(const QString& section, const QString& key, float fallback) const;
  bool ReadBool(const QString& section, const QString& key, bool fallback) const;
  // A line break cannot be stored in a one-line value: each CR, LF or other
  // control character but the tab becomes a space, so that no value can break
  // the file into new keys or sections, or make it read as damaged.
  void WriteString(const QString& section, const QString& key, const QString& value);

  QStringList Sections() const;
  QStringList Keys(const QString& section) const;

  TIniLoadState LoadState() const { return FLoadState; }
  // The system's reason when the file could not be read or was too large.
  const QString& LoadError() const { return FLoadError; }

  // The data folder that "$(AppDir)" in the file's paths stands for; empty when
  // none is known (the macro is then left as it stands).
  void SetAppFolder(const QString& folder) { FAppFolder = folder; }
  const QString& AppFolder() const { return FAppFolder; }
  // The file's size when it was too large to read.
  qint64 LoadedFileSize() const { return FFileSize; }
  const TDamage& Damage() const { return FDamage; }

 private:
  struct TEntry {
    QString Key;  // as first read or written; empty for a kept line
    QString Value;
    QByteArray RawLine;  // the line's bytes as read while its value is unchanged; else empty
    bool IsKeptLine = false;  // a comment or a line without a key: written back as read
    bool Damaged = false;     // its bytes were not valid UTF-8 or held control bytes
    bool Written = false;     // written since the load
  };
  struct TSection {
    QString Name;
    QByteArray RawHeader;  // the header line as read; empty for a new section
    bool DamagedHeader = false;  // the header's bytes were not clean text
    std::vector<TEntry> Entries;
    QHash<QString, int> KeyIndex;  // lower-case key -> first entry with it
  };

  const TEntry* Find(const QString& section, const QString& key) const;
  TSection& SectionFor(const QString& name, const QByteArray& rawHeader = QByteArray());
  void Clear();

  std::vector<TSection> FSections;
  QHash<QString, int> FSectionIndex;  // lower-case name -> position in FSections
  TIniLoadState FLoadState = TIniLoadState::Missing;
  QString FLoadError;
  QString FAppFolder;
  qint64 FFileSize = 0;
  TDamage FDamage;
};
