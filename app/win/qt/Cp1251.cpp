// Conversion between Windows-1251 and the toolkit's strings, and the input
// validator. The converters are the toolkit's ("windows-1251"); no table of
// our own exists, so the screen shows exactly what the code page defines.
#include "Cp1251.h"

#include <QApplication>
#include <QByteArray>
#include <QLineEdit>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QValidator>

#include "FatalError.h"

namespace {

constexpr const char* kCodePage = "windows-1251";

// A toolkit built without the code page would turn every text into nothing:
// the program cannot show or search its directory then, so it ends at once.
template <typename Converter>
Converter& Checked(Converter& converter) {
  if (!converter.isValid()) FatalError("The toolkit has no converter for windows-1251");
  return converter;
}

// Stateless converters: a call never depends on the bytes of the one before.
QStringDecoder& Decoder() {
  static QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
  return Checked(decoder);
}

QStringEncoder& Encoder() {
  static QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
  return Checked(encoder);
}

// Accepts a text only when all of its characters are in the code page. It
// never says Intermediate, so a refused change is undone at once.
class Cp1251Validator final : public QValidator {
 public:
  explicit Cp1251Validator(QObject* parent) : QValidator(parent) {}

  State validate(QString& input, int& /*position*/) const override {
    return Cp1251CanEncode(input) ? Acceptable : Invalid;
  }
};

}  // namespace

QString DecodeCp1251(const QByteArray& bytes) {
  return Decoder().decode(bytes);
}

QString DecodeCp1251(const char* text) {
  return DecodeCp1251(QByteArray(text ? text : ""));
}

QByteArray EncodeCp1251(const QString& text) {
  QByteArray bytes = Encoder().encode(text);
  Encoder().resetState();  // clears the error flag of an unmappable character
  return bytes;
}

bool Cp1251CanEncode(const QString& text) {
  // Character by character (a pair of surrogates is one character): a
  // character is in the code page when it becomes one non-NUL byte that
  // decodes back to it. The converter's substitute for a missing character
  // (0x1A) decodes to U+001A, not to the character, so it fails this test.
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, length);
    const QByteArray bytes = EncodeCp1251(character);
    if (bytes.size() != 1 || bytes.at(0) == '\0' || DecodeCp1251(bytes) != character) {
      return false;
    }
    i += length;
  }
  return true;
}

void RestrictToCp1251(QLineEdit* edit) {
  edit->setValidator(new Cp1251Validator(edit));
  QObject::connect(edit, &QLineEdit::inputRejected, edit, [] { QApplication::beep(); });
}
