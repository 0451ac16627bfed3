// The code page conversion and the input validator, through a real line
// edit.
#include "Cp1251.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "TestDialog.h"

namespace {

// Checks the conversion in both directions, first on single bytes and short texts, then through a
// QLineEdit limited by RestrictToCp1251. The input tests share a fixture that shows and focuses
// the edit before any typing. They judge a change by the text left in the edit, encoded or not,
// and by the inputRejected signal.
TEST(Cp1251, EveryByteRoundTripsThroughOneCharacter) {
  for (int byte = 0x01; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    // The cast keeps the bit pattern: 0xC0 becomes a negative char where char is signed, yet the
    // array still holds the byte C0.
    const QByteArray bytes(1, static_cast<char>(byte));
    const QString text = DecodeCp1251(bytes);
    ASSERT_EQ(text.size(), 1);
    EXPECT_TRUE(Cp1251CanEncode(text));
    EXPECT_EQ(EncodeCp1251(text), bytes);
  }
}

TEST(Cp1251, DecodesTheCodePageLetters) {
  struct Case {
    unsigned char byte;
    char16_t character;
  } const cases[] = {
      {0x41, u'A'},    {0x88, u'€'},    {0x98, u'\u0098'}, {0xA8, u'Ё'}, {0xB8, u'ё'},
      {0xB9, u'№'},    {0xC0, u'А'},    {0xDF, u'Я'},      {0xE0, u'а'}, {0xFF, u'я'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(DecodeCp1251(QByteArray(1, static_cast<char>(c.byte))), QString(QChar(c.character)));
  }
}

TEST(Cp1251, KnowsWhichTextsItCanEncode) {
  struct Case {
    const char* utf8;
    bool encodable;
  } const cases[] = {
      {"", true},
      {"abc 123", true},
      {"Улица Ёлкина, ё", true},
      {"€", true},
      {"中", false},
      {"ä", false},        // Latin-1, but not Windows-1251
      {"a\xF0\x9F\x98\x80", false},  // a character beyond 16 bits
      {"Ъ‰Ω", false},      // Greek Omega is missing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Cp1251CanEncode(QString::fromUtf8(c.utf8)), c.encodable);
  }
  // NUL needs its own check: in the table it would end the C string, and the empty text that
  // results is encodable.
  EXPECT_FALSE(Cp1251CanEncode(QString(QChar(u'\0'))));
}

class Cp1251Input : public testing::Test {
 protected:
  void SetUp() override {
    // The validator belongs to edit, so it goes when the fixture's member is destroyed.
    RestrictToCp1251(&edit);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
  }
  QLineEdit edit;
};

TEST_F(Cp1251Input, AcceptsTypedCodePageLetters) {
  TypeText(&edit, "Ab€Ёё");
  EXPECT_EQ(EncodeCp1251(edit.text()), QByteArray("\x41\x62\x88\xA8\xB8"));
}

TEST_F(Cp1251Input, RefusesTypedAndPastedCharactersTheCodePageLacks) {
  QSignalSpy rejected(&edit, &QLineEdit::inputRejected);
  // An accepted letter comes first, so that a refusal must leave "Ж" in place and not merely an
  // empty field.
  TypeText(&edit, "Ж");
  struct Case {
    const char* utf8;
    bool paste;
  } const cases[] = {{"中", false}, {"ä", false}, {"x中y", true}, {"Ω", true}};
  // The spy is never cleared, so its count grows by one with each case, from 1 to 4.
  int expectedRejections = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    if (c.paste) {
      QApplication::clipboard()->setText(QString::fromUtf8(c.utf8));
      edit.paste();
    } else {
      TypeText(&edit, c.utf8);
    }
    ++expectedRejections;
    // A paste is refused as a whole: "x中y" does not leave its encodable x and y behind.
    EXPECT_EQ(edit.text(), QString::fromUtf8("Ж"));
    EXPECT_EQ(rejected.count(), expectedRejections);  // the bell sounded
  }
  // An encodable paste must still work after the refusals. It joins the "Ж" already there, which
  // is why the expected bytes begin with C6.
  QApplication::clipboard()->setText(QString::fromUtf8("ул. €"));
  edit.paste();
  EXPECT_EQ(EncodeCp1251(edit.text()), QByteArray("\xC6\xF3\xEB\x2E\x20\x88"));
}

}  // namespace
