// The one place where directory text changes form for the screen: Windows-1251
// bytes to the toolkit's strings and back, through the directory's own code
// page (Windows1251.h), so that the window shows each byte as the tools do.
// Inputs that carry directory text get a validator that refuses any character
// the code page's rule refuses. Stateless: any thread may convert.
#pragma once

#include <QtGlobal>

class QByteArray;
class QLineEdit;
class QString;

// The text of bytes; every byte 0x01 to 0xFF gives exactly one character, the
// unassigned 0x98 included (U+0098), so EncodeCp1251 gives the bytes back.
QString DecodeCp1251(const QByteArray& bytes);
QString DecodeCp1251(const char* text);
// The text of size bytes at bytes, NUL included (as U+0000).
QString DecodeCp1251(const char* bytes, qsizetype size);

// The bytes of text. Exact only when Cp1251CanEncode(text) holds; otherwise
// each character the code page lacks (and NUL) becomes the byte 0x1A.
QByteArray EncodeCp1251(const QString& text);

// Whether every character of text has a byte in a directory text: NUL and
// the characters the code page lacks do not.
bool Cp1251CanEncode(const QString& text);

// Makes edit accept only text that Cp1251CanEncode accepts: a letter typed or
// pasted as its base and a combining mark becomes the code page's one letter
// (И and U+0306: Й), and a change that still brings another character is
// undone and the bell sounds. The validator is owned by edit.
void RestrictToCp1251(QLineEdit* edit);
