/*
 * Exercises TJsonText by parsing small byte strings and reading the result back through dotted
 * paths. Parse decides whether the text is accepted. Find then yields a node, Has tells whether a
 * path exists, and Text gives a leaf as a string. A node from Find can be passed back to Find or
 * Text, so that a path starts there instead of at the root. A constructor argument limits how many
 * elements an array keeps, and DroppedItems reports how many were left out.
 */
#include "TJsonText.h"

#include <gtest/gtest.h>

TEST(JsonText, LeavesReadAsTheirTextWithNumbersVerbatim) {
  TJsonText doc;
  ASSERT_TRUE(doc.Parse(QByteArray(R"({"a":{"b":{"f":35.60,"e":1.0e3,"i":-12,"u":20240229000000,"s":"N35.68",
      "t":true,"n":null,"o":{},"l":[1]}}, "jp":"震度5弱"})")));
  EXPECT_TRUE(doc.IsObject());
  const struct {
    const char* path;
    const char* text;
  } cases[] = {{"a.b.f", "35.60"}, {"a.b.e", "1.0e3"}, {"a.b.i", "-12"}, {"a.b.u", "20240229000000"},
               {"a.b.s", "N35.68"}, {"a.b.t", "true"}, {"a.b.n", ""},   {"a.b.o", ""},
               {"a.b.l", ""},       {"a.b.x", ""},     {"a.x.f", ""},   {"a.b.f.g", ""}};
  // "35.60" keeps its last zero and "1.0e3" does not become 1000, so numbers come back as written.
  // Empty text stands for null, objects, arrays, missing members and paths that go on past a leaf,
  // such as "a.b.f.g".
  for (const auto& c : cases) EXPECT_EQ(doc.Text(c.path), QString::fromLatin1(c.text)) << c.path;
  EXPECT_EQ(doc.Text("jp"), QString::fromUtf8("震度5弱"));
  // Text gives "" for both null and a missing member; Has is what tells them apart.
  EXPECT_TRUE(doc.Has("a.b.n"));
  EXPECT_FALSE(doc.Has("a.b.x"));
  const nlohmann::json* b = doc.Find("a.b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(doc.Text("i", b), QStringLiteral("-12"));
}

TEST(JsonText, ArraysKeepTheirOrder) {
  TJsonText doc;
  ASSERT_TRUE(doc.Parse(QByteArray(R"({"items":[{"r":"1"},{"r":2},{"r":3.50}]})")));
  const nlohmann::json* items = doc.Find("items");
  ASSERT_TRUE(items && items->is_array());
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ(doc.Text("r", &(*items)[0]), QStringLiteral("1"));
  EXPECT_EQ(doc.Text("r", &(*items)[1]), QStringLiteral("2"));
  EXPECT_EQ(doc.Text("r", &(*items)[2]), QStringLiteral("3.50"));
}

TEST(JsonText, BadInputIsRefusedWithoutHarm) {
  const QByteArray bad[] = {"", "{", "{\"a\":}", "{\"a\":1}x", "\xff\xfe{}", "[1,2", "{\"a\":\"\\uZZZZ\"}",
                            QByteArray("{\"a\":") + QByteArray(100000, '[')};
  for (const QByteArray& text : bad) {
    TJsonText doc;
    EXPECT_FALSE(doc.Parse(text)) << text.left(20).toStdString();
    EXPECT_FALSE(doc.IsObject());
    EXPECT_EQ(doc.Find("a"), nullptr);
  }
  // Valid JSON whose root is an array is accepted, but a lookup by name finds nothing in it.
  TJsonText array;
  EXPECT_TRUE(array.Parse(QByteArray("[1,2]")));
  EXPECT_FALSE(array.IsObject());
  EXPECT_EQ(array.Find("a"), nullptr);
}

TEST(JsonText, DeepNestingIsHandled) {
  TJsonText doc;
  const int depth = 200000;
  const QByteArray text = QByteArray(depth, '[') + QByteArray(depth, ']');
  EXPECT_TRUE(doc.Parse(text));
}

TEST(JsonText, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  // The literals are split before "b" because a hex escape takes in all hex digits that follow, so
  // "\xFFb" would be one escape. The cut character yields one U+FFFD, while the overlong slash
  // yields two and the surrogate three, one for each byte.
  const struct {
    QByteArray text;
    const char* expected;  // UTF-8 of the member "s"
  } cases[] = {
      {"{\"s\":\"a\xFF" "b\",\"n\":1}", "a\xEF\xBF\xBD" "b"},
      {"{\"s\":\"\xE7\xA6\x8F\xE5\",\"n\":1}", "\xE7\xA6\x8F\xEF\xBF\xBD"},  // cut in the middle of a character
      {"{\"s\":\"\xC0\xAF\",\"n\":1}", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // an overlong slash
      {"{\"s\":\"\xED\xA0\x80\",\"n\":1}", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a lone surrogate
  };
  for (const auto& c : cases) {
    TJsonText doc;
    ASSERT_TRUE(doc.Parse(c.text)) << c.text.toHex().toStdString();
    EXPECT_EQ(doc.Text("s").toUtf8(), QByteArray(c.expected)) << c.text.toHex().toStdString();
    // Reading "n" after the damaged string shows that its closing quote was still recognised.
    EXPECT_EQ(doc.Text("n"), QStringLiteral("1"));
  }
  // A stray byte outside any string is still no JSON.
  TJsonText doc;
  EXPECT_FALSE(doc.Parse(QByteArray("{\"n\":1\xFF}")));
}

TEST(JsonText, ArraysBeyondTheLimitAreReadOverAndCounted) {
  TJsonText doc(2);
  ASSERT_TRUE(doc.Parse(QByteArray(R"({"a":[1,{"x":[7,8,9]},[3,[4]],{"y":{"z":[5]}},6],"b":{"c":"kept"},"d":[[1,2,3]]})")));
  const nlohmann::json* a = doc.Find("a");
  ASSERT_TRUE(a && a->is_array());
  // With a limit of 2, 1 and the "x" object stay, while [3,[4]], the "y" object and 6 go.
  ASSERT_EQ(a->size(), 2u);
  EXPECT_EQ(doc.Text("x", &(*a)[1]), QString());
  EXPECT_EQ((*doc.Find("x", &(*a)[1])).size(), 2u);
  // Members after a cut array are read as usual.
  EXPECT_EQ(doc.Text("b.c"), QStringLiteral("kept"));
  // Three dropped from "a", one from "x", one from the inner array of "d".
  EXPECT_EQ(doc.DroppedItems(), 5u);
  const nlohmann::json* d = doc.Find("d");
  ASSERT_TRUE(d && d->is_array());
  EXPECT_EQ((*d)[0].size(), 2u);
  // A new parse starts counting afresh.
  ASSERT_TRUE(doc.Parse(QByteArray("{\"a\":[1]}")));
  EXPECT_EQ(doc.DroppedItems(), 0u);
}

TEST(JsonText, AHugeArrayCostsNoMemoryBeyondTheLimit) {
  QByteArray text = "{\"items\":[";
  for (int i = 0; i < 200000; ++i) text += "{\"reportId\":\"" + QByteArray::number(i) + "\"},";
  // Removes the comma after the last element, which JSON does not allow.
  text.chop(1);
  text += "]}";
  TJsonText doc(10);
  ASSERT_TRUE(doc.Parse(text));
  EXPECT_EQ(doc.Find("items")->size(), 10u);
  EXPECT_EQ(doc.DroppedItems(), 199990u);
  EXPECT_EQ(doc.Text("reportId", &(*doc.Find("items"))[9]), QStringLiteral("9"));
}
