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
  for (const auto& c : cases) EXPECT_EQ(doc.Text(c.path), QString::fromLatin1(c.text)) << c.path;
  EXPECT_EQ(doc.Text("jp"), QString::fromUtf8("震度5弱"));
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
