// Conversion between Windows-1251 and the toolkit's strings, and the input
// validator, over the directory's code page. Every character of the code page
// lies in the basic plane, so a byte is one UTF-16 unit of the string.
#include "win/qt/Cp1251.h"

#include <QApplication>
#include <QByteArray>
#include <QLineEdit>
#include <QString>
#include <QStringView>
#include <QValidator>

#include <string>
#include <string_view>

#include "core/Windows1251.h"
#include "core/Windows1251Composition.h"

namespace {

// What a character without a byte becomes, as the toolkit's own converter
// does it: the ASCII substitute, which decodes to U+001A and not back.
constexpr char kSubstitute = '\x1A';

// Calls take(character) for each character of text in order: a pair of
// surrogates is one character, a lone surrogate stands for itself (the code
// page has none). The toolkit's own conversion to code points is not used: it
// drops a leading U+FEFF as a byte order mark.
template <typename Take>
void ForEachCharacter(const QString& text, Take take) {
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar unit = text.at(i);
    char32_t character = unit.unicode();
    if (unit.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
      character = QChar::surrogateToUcs4(unit, text.at(++i));
    }
    take(character);
  }
}

// The text with each letter and the mark after it that compose to a letter
// of the code page (И and U+0306) as that letter.
QString Composed(const QString& text) {
  const QStringView units(text);
  const std::u16string composed =
      Windows1251ComposedText(std::u16string_view(units.utf16(), static_cast<std::size_t>(units.size())));
  return QString(reinterpret_cast<const QChar*>(composed.data()),
                 static_cast<qsizetype>(composed.size()));
}

// Accepts a text only when all of its characters are in the code page, once
// a letter given as its base and a mark is taken as the one letter (the
// edit then holds that letter, the cursor after it). It never says
// Intermediate, so a refused change is undone at once.
class Cp1251Validator final : public QValidator {
 public:
  explicit Cp1251Validator(QObject* parent) : QValidator(parent) {}

  State validate(QString& input, int& position) const override {
    if (Cp1251CanEncode(input)) return Acceptable;
    const QString composed = Composed(input);
    if (composed.size() == input.size() || !Cp1251CanEncode(composed)) return Invalid;
    position = static_cast<int>(Composed(input.left(position)).size());
    input = composed;
    return Acceptable;
  }
};

}  // namespace

QString DecodeCp1251(const char* bytes, qsizetype size) {
  QString text(size, Qt::Uninitialized);
  QChar* out = text.data();
  for (qsizetype i = 0; i < size; ++i) {
    *out++ = QChar(Windows1251Character(static_cast<std::uint8_t>(bytes[i])));
  }
  return text;
}

QString DecodeCp1251(const QByteArray& bytes) { return DecodeCp1251(bytes.constData(), bytes.size()); }

QString DecodeCp1251(const char* text) { return DecodeCp1251(QByteArray(text ? text : "")); }

QByteArray EncodeCp1251(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  ForEachCharacter(text, [&](char32_t character) {
    const std::optional<std::uint8_t> byte = Windows1251Byte(character);
    bytes.append(byte ? static_cast<char>(*byte) : kSubstitute);
  });
  return bytes;
}

bool Cp1251CanEncode(const QString& text) {
  bool encodable = true;
  ForEachCharacter(text,
                   [&](char32_t character) { encodable = encodable && Windows1251Byte(character); });
  return encodable;
}

void RestrictToCp1251(QLineEdit* edit) {
  edit->setValidator(new Cp1251Validator(edit));
  QObject::connect(edit, &QLineEdit::inputRejected, edit, [] { QApplication::beep(); });
}
