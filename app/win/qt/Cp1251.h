// The one place where directory text changes form: Windows-1251 bytes to the
// toolkit's strings for the screen and back, with the toolkit's own
// converter. Inputs that carry directory text get a validator that refuses any
// character the code page lacks. Single-threaded: the converters are shared.
#pragma once

class QByteArray;
class QLineEdit;
class QString;

// The text of bytes; every byte 0x01 to 0xFF gives exactly one character, the
// undefined 0x98 included (U+0098), so EncodeCp1251 gives the bytes back.
QString DecodeCp1251(const QByteArray& bytes);
QString DecodeCp1251(const char* text);

// The bytes of text. Exact only when Cp1251CanEncode(text) holds; otherwise a
// character the code page lacks becomes the byte 0x1A.
QByteArray EncodeCp1251(const QString& text);

// Whether every character of text has a byte of its own (0x01 to 0xFF) that
// decodes back to it. NUL and characters outside the code page do not.
bool Cp1251CanEncode(const QString& text);

// Makes edit accept only text that Cp1251CanEncode accepts: a typed or pasted
// change that brings another character is undone and the bell sounds. The
// validator is owned by edit.
void RestrictToCp1251(QLineEdit* edit);
