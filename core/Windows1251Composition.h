// The composed forms of the code page's letters: a letter typed or pasted as
// its base and a combining mark (И and U+0306 for Й, as macOS file names and
// some keyboards give it) stands for the one precomposed character, as
// Unicode's canonical composition (NFC) makes it. Only the pairs whose
// composition has a Windows-1251 byte are known here. A constant table:
// thread-safe.
#pragma once

#include <string>
#include <string_view>

// The precomposed character of base followed by mark (Й for И and U+0306),
// or 0 when the pair composes to no character of the code page.
char32_t Windows1251Composed(char32_t base, char32_t mark);

// text (UTF-16, as the window's toolkits hold it) with each letter that a
// mark follows and composes with replaced by the composed letter, the mark
// taken out; every other unit stays as it was. Every such letter and mark
// lies in the basic plane, so a pair is two units.
std::u16string Windows1251ComposedText(std::u16string_view text);
