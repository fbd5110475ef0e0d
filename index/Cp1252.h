#pragma once
// Windows-1252, the code page the game's texts and file names are stored in, to and from UTF-8,
// with a table of our own. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the control characters of the same number, so every byte converts and back.
#include <string>

// Every byte of text as its character in UTF-8.
std::string Cp1252ToUtf8(const std::string& text);

// The Windows-1252 bytes of UTF-8 text; false (out holds no meaning then) when the text is not valid UTF-8
// or holds a character the code page does not have.
bool Utf8ToCp1252(const std::string& text, std::string& out);

// Whether text is valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(const std::string& text);
