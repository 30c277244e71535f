#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The line protocol between the program and its map program, over the map
// program's standard streams: one message a line, a verb (a word of small ASCII
// letters), a space and a text.
// Line breaks and backslashes in the text are escaped, so any text fits one line.
//   program → map:  run <script> | eval <id> <script> | show <x> <y> <w> <h> |
//                   place <x> <y> <w> <h> | hide | ping <n> | quit
//   map → program:  message <page message> | result <id> <text> |
//                   pong <n> | open <url> | note <text> |
//                   debug <text>
struct TEdgeLinkMessage {
  QString Verb;
  QString Text;
};

// One line, with its line break.
QByteArray EncodeEdgeLink(const QString& verb, const QString& text = {});

// Collects the lines of a stream as it arrives in pieces of any size. A line longer
// than the limit is dropped whole (counted in Dropped), and so is a line that is not
// UTF-8 or does not start with a verb (small ASCII letters); nothing of it reaches
// the next line. Blank lines are skipped.
class TEdgeLinkReader {
 public:
  static constexpr qsizetype kMaxLine = 1 << 20;

  // The complete messages in `data`; a line cut off at its end waits for the rest.
  std::vector<TEdgeLinkMessage> Feed(const QByteArray& data);
  int Dropped() const { return FDropped; }

  static QString Escape(const QString& text);
  // Unknown escapes keep their character; a backslash at the very end stays.
  static QString Unescape(const QString& text);

 private:
  QByteArray FBuffer;
  bool FSkipping = false;  // the rest of an overlong line is being thrown away
  int FDropped = 0;
};
