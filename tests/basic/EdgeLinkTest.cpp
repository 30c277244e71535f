/*
 * Checks the line format that carries a verb and a text as bytes: EncodeEdgeLink writes one
 * message as one line, and TEdgeLinkReader::Feed turns bytes back into messages. The reader keeps
 * an unfinished line between Feed calls and counts refused lines in Dropped(), so every stream
 * here gets a fresh reader.
 */
#include "TEdgeLink.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Joins verb and text with a bar, so one list comparison covers content, order and count; an empty
// text leaves the bar last, as in "quit|".
QStringList Lines(const std::vector<TEdgeLinkMessage>& messages) {
  QStringList out;
  for (const TEdgeLinkMessage& m : messages) out << m.Verb + u'|' + m.Text;
  return out;
}

}  // namespace

TEST(EdgeLinkTest, AnyTextCrossesAsOneLineAndComesBackTheSame) {
  const QString texts[] = {QString(),
                           QStringLiteral("vantor:PosChanged(35.6896,139.6922)"),
                           QStringLiteral("codeAddress(\"東京都\\\\新宿区\")"),
                           QStringLiteral("line one\nline two\r\nend\\n not a break"),
                           QStringLiteral("\\"),
                           QStringLiteral("trailing backslash\\")};
  for (const QString& text : texts) {
    const QByteArray line = EncodeEdgeLink(QStringLiteral("run"), text);
    // With the endsWith check below, this proves that the only newline is the terminator: a raw
    // break inside the text would split the message in two.
    EXPECT_EQ(line.count('\n'), 1) << text.toStdString();
    EXPECT_TRUE(line.endsWith('\n'));
    TEdgeLinkReader reader;
    const auto messages = reader.Feed(line);
    ASSERT_EQ(messages.size(), 1u) << text.toStdString();
    EXPECT_EQ(messages[0].Verb, QStringLiteral("run"));
    EXPECT_EQ(messages[0].Text, text);
  }
}

TEST(EdgeLinkTest, LinesArriveInPiecesOfAnySize) {
  const QByteArray stream = EncodeEdgeLink(QStringLiteral("message"), QStringLiteral("vantor:ScriptLoaded")) +
                            EncodeEdgeLink(QStringLiteral("pong"), QStringLiteral("7")) +
                            EncodeEdgeLink(QStringLiteral("note"), QStringLiteral("日本語\nの注記"));
  const QStringList expected{QStringLiteral("message|vantor:ScriptLoaded"), QStringLiteral("pong|7"),
                             QStringLiteral("note|日本語\nの注記")};
  // Sizes 1 and 2 cut every three-byte Japanese character apart, so bytes can be decoded only once
  // their line is complete; 1000 delivers all three messages in one Feed.
  for (int piece : {1, 2, 3, 7, 1000}) {
    TEdgeLinkReader reader;
    QStringList got;
    for (qsizetype at = 0; at < stream.size(); at += piece) got << Lines(reader.Feed(stream.mid(at, piece)));
    EXPECT_EQ(got, expected) << piece;
    EXPECT_EQ(reader.Dropped(), 0);
  }
}

TEST(EdgeLinkTest, BadLinesAreDroppedWholeAndTheNextLineIsRead) {
  const QByteArray huge(TEdgeLinkReader::kMaxLine + 10, 'x');
  const struct {
    const char* name;
    QByteArray bad;
  } cases[] = {{"too long at once", "message " + huge + "\n"},
               {"too long in pieces", "message " + huge.left(1000)},  // the rest follows below
               {"not UTF-8", QByteArray("message \xff\xfe bad\n")},
               {"no verb", QByteArray(" text without a verb\n")},
               {"a verb that is no word", QByteArray("\r \n")}};
  for (const auto& c : cases) {
    TEdgeLinkReader reader;
    QStringList got = Lines(reader.Feed(c.bad));
    // 1100 further pieces grow the unfinished line to 1,101,008 bytes, yet it must count as one
    // drop, not one per piece.
    if (QByteArray(c.name) == "too long in pieces")
      for (int i = 0; i < 1100; ++i) got << Lines(reader.Feed(huge.left(1000)));
    // The leading newline ends the line still open in the pieces case; for the others it is a
    // blank line, which adds nothing to Dropped().
    got << Lines(reader.Feed("\n" + EncodeEdgeLink(QStringLiteral("pong"), QStringLiteral("1"))));
    EXPECT_EQ(got, QStringList{QStringLiteral("pong|1")}) << c.name;
    EXPECT_EQ(reader.Dropped(), 1) << c.name;
  }
  // A blank line between messages is no message.
  TEdgeLinkReader reader;
  EXPECT_EQ(Lines(reader.Feed("\nquit\r\n")), QStringList{QStringLiteral("quit|")});
}
