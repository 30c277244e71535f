#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// The settings file held in memory. Section and key names are compared without
// regard to letter case and keep the order in which they were first read or
// written; a value is everything after the first "=" of its line. Lines that no
// setting ever writes are saved back with the text they were read with, so keys
// of other versions of the program survive.
class TIniDocument {
 public:
  TIniDocument() = default;

  // Replaces the content with the file's. A missing file gives an empty document
  // and true; a file that exists but cannot be read gives false (and is logged).
  bool LoadFromFile(const QString& path);
  // Replaces the content with UTF-8 text; a byte-order mark is skipped.
  void LoadFromBytes(const QByteArray& bytes);
  // The whole document as UTF-8 with a byte-order mark, CR LF line ends.
  QByteArray SaveToBytes() const;
  // Writes the document to a temporary file beside `path`, readable by its owner
  // only, and renames it over `path`; the old file stays untouched until the new
  // one is complete. False with the reason in `error` when anything failed.
  bool SaveToFile(const QString& path, QString* error = nullptr) const;

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
  int32_t ReadInteger(const QString& section, const QString& key, int32_t fallback) const;
  float ReadFloat(const QString& section, const QString& key, float fallback) const;
  bool ReadBool(const QString& section, const QString& key, bool fallback) const;
  // A line break cannot be stored in a one-line value: each CR or LF becomes a
  // space, so that no value can break the file into new keys or sections.
  void WriteString(const QString& section, const QString& key, const QString& value);

  QStringList Sections() const;
  QStringList Keys(const QString& section) const;

  // What the last load had to pass over: lines that were neither a section, a key
  // nor a comment, and whether the text was not valid UTF-8.
  int SkippedLines() const { return FSkippedLines; }
  bool InvalidText() const { return FInvalidText; }

 private:
  struct TEntry {
    QString Key;  // as first read or written; empty for a comment line
    QString Value;
    QString RawLine;  // the line as read while its value is unchanged; else empty
    bool IsComment = false;
  };
  struct TSection {
    QString Name;
    std::vector<TEntry> Entries;
    QHash<QString, int> KeyIndex;  // lower-case key -> first entry with it
  };

  const TEntry* Find(const QString& section, const QString& key) const;
  TSection& SectionFor(const QString& name);
  void Clear();

  std::vector<TSection> FSections;
  QHash<QString, int> FSectionIndex;  // lower-case name -> position in FSections
  int FSkippedLines = 0;
  bool FInvalidText = false;
};
