// The launcher's texts as Windows takes them: UTF-8 in UTF-16.
#pragma once

#include <string>

// utf8 in UTF-16; a byte that is no UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(const std::string& utf8);
