/*
 * Packs a verb and a text into one line of UTF-8 and takes such lines apart again from a byte
 * stream cut at any point. Feed keeps an unfinished line in its buffer between calls, so a reader
 * must get the pieces of one stream in order. A line that is too long, badly encoded or without a
 * proper verb is counted and left out, and reading goes on with the next.
 */
#include "TEdgeLink.h"

#include <QStringDecoder>

QString TEdgeLinkReader::Escape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'\\')
      out += QStringLiteral("\\\\");
    else if (c == u'\n')
      out += QStringLiteral("\\n");
    else if (c == u'\r')
      out += QStringLiteral("\\r");
    else
      out += c;
  }
  return out;
}

QString TEdgeLinkReader::Unescape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    // A backslash is consumed together with the character after it, so an escaped backslash
    // followed by n stays a backslash and an n instead of becoming a line break.
    const QChar next = text[++i];
    out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
  }
  return out;
}

namespace {

// Verbs are words of small ASCII letters.
bool IsVerb(const QString& verb) {
  if (verb.isEmpty()) return false;
  for (const QChar c : verb)
    if (c < u'a' || c > u'z') return false;
  return true;
}

}  // namespace

QByteArray EncodeEdgeLink(const QString& verb, const QString& text) {
  QByteArray line = verb.toUtf8();
  if (!text.isEmpty()) line += ' ' + TEdgeLinkReader::Escape(text).toUtf8();
  line += '\n';
  return line;
}

std::vector<TEdgeLinkMessage> TEdgeLinkReader::Feed(const QByteArray& data) {
  std::vector<TEdgeLinkMessage> messages;
  qsizetype from = 0;
  while (from < data.size()) {
    const qsizetype end = data.indexOf('\n', from);
    if (end < 0) {
      // The rest waits for its line break, unless it is already too long to keep.
      if (!FSkipping) {
        FBuffer += data.mid(from);
        if (FBuffer.size() > kMaxLine) {
          FBuffer.clear();
          FSkipping = true;
          ++FDropped;
        }
      }
      break;
    }
    const qsizetype length = end - from;
    // The overlong line was counted when skipping began, so its end only switches back to normal
    // reading.
    if (FSkipping) {
      FSkipping = false;
    } else if (FBuffer.size() + length > kMaxLine) {
      FBuffer.clear();
      ++FDropped;
    } else {
      FBuffer += data.mid(from, length);
      if (FBuffer.endsWith('\r')) FBuffer.chop(1);
      // Decoding waits for the whole line, because a piece may end in the middle of a multi-byte
      // character.
      QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
      const QString line = utf8.decode(FBuffer);
      FBuffer.clear();
      const qsizetype space = line.indexOf(u' ');
      const QString verb = space < 0 ? line : line.left(space);
      if (line.isEmpty() && !utf8.hasError())
        ;  // a blank line says nothing
      else if (utf8.hasError() || !IsVerb(verb))
        ++FDropped;
      else
        messages.push_back({verb, space < 0 ? QString() : Unescape(line.mid(space + 1))});
    }
    from = end + 1;
  }
  return messages;
}
