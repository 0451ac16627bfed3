// The window's conversion against the toolkit's own converter, byte for byte
// and character for character, and the input validator, through a real line
// edit, against the code page's rule.
#include "win/qt/Cp1251.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QValidator>

#include <optional>
#include <string_view>
#include <vector>

#include "core/Windows1251.h"
#include "testing/Windows1251Cases.h"
#include "win/testing/qt/TestDialog.h"

namespace {

// The toolkit's own converter for the code page, strict: a character it has
// no byte for, or only a stand-in byte that does not decode back, is not in
// the code page.
class ToolkitCp1251 {
 public:
  ToolkitCp1251()
      : decoder_("windows-1251", QStringConverter::Flag::Stateless),
        encoder_("windows-1251", QStringConverter::Flag::Stateless) {}
  bool Ok() const { return decoder_.isValid() && encoder_.isValid(); }

  QString Decode(const QByteArray& bytes) { return decoder_.decode(bytes); }
  // Its error flag outlives a reset, so a character counts by the round trip
  // alone: the stand-in for a missing character (0x1A) decodes to U+001A.
  std::optional<QByteArray> Encode(const QString& text) {
    QByteArray bytes = encoder_.encode(text);
    if (Decode(bytes) != text) return std::nullopt;
    return bytes;
  }

 private:
  QStringDecoder decoder_;
  QStringEncoder encoder_;
};

// Built unit by unit: the toolkit's fromUcs4 drops a U+FEFF at the start.
QString OneCharacter(char32_t c) {
  if (c < 0x10000) return QString(QChar(static_cast<char16_t>(c)));
  const char16_t units[2] = {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
  return QString(reinterpret_cast<const QChar*>(units), 2);
}

QString FromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Every character of the basic plane but NUL, and some of the planes above.
std::vector<char32_t> CharactersToCompare() {
  std::vector<char32_t> characters;
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c < 0xD800 || c > 0xDFFF) characters.push_back(c);
  }
  for (char32_t c = 0x10000; c <= 0x10FFFF; c += 0x3FF) characters.push_back(c);
  characters.push_back(U'\U0001F600');
  return characters;
}

TEST(Cp1251, EveryByteGivesTheToolkitsCharacterAndBack) {
  ToolkitCp1251 toolkit;
  ASSERT_TRUE(toolkit.Ok());
  for (int byte = 0x01; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    const QByteArray bytes(1, static_cast<char>(byte));
    const QString expected = toolkit.Decode(bytes);
    ASSERT_EQ(expected.size(), 1);
    EXPECT_EQ(DecodeCp1251(bytes), expected);
    EXPECT_EQ(toolkit.Encode(expected), bytes);
    EXPECT_TRUE(Cp1251CanEncode(expected));
    EXPECT_EQ(EncodeCp1251(expected), bytes);
  }
  // 0x98 shows as U+0098 in both.
  EXPECT_EQ(DecodeCp1251("\x98"), QString(QChar(u'\u0098')));
}

TEST(Cp1251, EncodesExactlyTheCharactersTheToolkitEncodes) {
  ToolkitCp1251 toolkit;
  ASSERT_TRUE(toolkit.Ok());
  int encodable = 0;
  for (const char32_t c : CharactersToCompare()) {
    const QString text = OneCharacter(c);
    const std::optional<QByteArray> expected = toolkit.Encode(text);
    if (Cp1251CanEncode(text) != expected.has_value()) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
      continue;
    }
    if (!expected) continue;
    ++encodable;
    EXPECT_EQ(EncodeCp1251(text), *expected) << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_EQ(encodable, 255);
  // NUL alone differs on purpose: a directory text ends at it.
  EXPECT_TRUE(toolkit.Encode(OneCharacter(0)).has_value());
  EXPECT_FALSE(Cp1251CanEncode(OneCharacter(0)));
}

TEST(Cp1251, TheCodePagesCasesConvertOnTheScreenAsEverywhere) {
  ToolkitCp1251 toolkit;
  ASSERT_TRUE(toolkit.Ok());
  for (const Windows1251Case& c : kWindows1251Cases) {
    SCOPED_TRACE(c.name);
    const QString text = FromUtf8(c.utf8);
    EXPECT_EQ(Cp1251CanEncode(text), c.converts);
    if (c.converts) {
      const QByteArray bytes(c.bytes.data(), static_cast<qsizetype>(c.bytes.size()));
      EXPECT_EQ(DecodeCp1251(bytes), text);
      EXPECT_EQ(toolkit.Decode(bytes), text);
      EXPECT_EQ(EncodeCp1251(text), bytes);
    } else if (!c.malformed) {
      EXPECT_TRUE(EncodeCp1251(text).contains('\x1A'));  // the refused character
    }
  }
}

class Cp1251Input : public testing::Test {
 protected:
  void SetUp() override {
    RestrictToCp1251(&edit);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
  }
  QLineEdit edit;
};

TEST_F(Cp1251Input, RefusesExactlyWhatTheCodePageRefuses) {
  const QValidator* validator = edit.validator();
  ASSERT_NE(validator, nullptr);
  const auto accepts = [&](QString text) {
    int position = 0;
    return validator->validate(text, position) == QValidator::Acceptable;
  };
  for (const char32_t c : CharactersToCompare()) {
    if (accepts(OneCharacter(c)) != Windows1251Byte(c).has_value()) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
    }
  }
  EXPECT_FALSE(accepts(OneCharacter(0)));
  EXPECT_FALSE(accepts(QString(QChar(u'\xD800'))));  // a lone surrogate
  EXPECT_FALSE(accepts(OneCharacter(U'\uFEFF') + QString::fromUtf8("Ж")));
  for (const Windows1251Case& c : kWindows1251Cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(accepts(FromUtf8(c.utf8)), c.converts);
  }
}

TEST_F(Cp1251Input, AcceptsTypedCodePageLetters) {
  TypeText(&edit, "Ab€Ёё");
  EXPECT_EQ(EncodeCp1251(edit.text()), QByteArray("\x41\x62\x88\xA8\xB8"));
}

TEST_F(Cp1251Input, RefusesTypedAndPastedCharactersTheCodePageLacks) {
  QSignalSpy rejected(&edit, &QLineEdit::inputRejected);
  TypeText(&edit, "Ж");
  struct Case {
    const char* utf8;
    bool paste;
  } const cases[] = {{"中", false}, {"ä", false}, {"x中y", true}, {"Ω", true}};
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
    EXPECT_EQ(edit.text(), QString::fromUtf8("Ж"));
    EXPECT_EQ(rejected.count(), expectedRejections);  // the bell sounded
  }
  QApplication::clipboard()->setText(QString::fromUtf8("ул. €"));
  edit.paste();
  EXPECT_EQ(EncodeCp1251(edit.text()), QByteArray("\xC6\xF3\xEB\x2E\x20\x88"));
}

}  // namespace
