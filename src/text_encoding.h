#pragma once

// The text's bytes as the font library and the window title read them: the
// checks and conversions between the encodings the program meets.
#include <SDL.h>

#include <array>
#include <string>
#include <vector>

// Receives the converted text: 2048 bytes, the mark and terminator included.
using UnicodeBuffer = std::array<Uint16, 1024>;

// True when text is well-formed UTF-8 that the font library can draw: no
// stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing above U+FFFF.
bool isValidUtf8(const char* text);

// The units, zero-terminated, that the library makes of Latin-1 text (one per
// byte) and of UTF-8 text (one per character; valid as isValidUtf8 says).
std::vector<Uint16> latin1Units(const char* text);
std::vector<Uint16> utf8Units(const char* text);

// text with its terminator, converted from the locale's encoding to "UTF-16"
// as the converter writes it; on failure says so in the perror form and ends
// the run with status 1.
UnicodeBuffer convertToUnicode(const char* text);

// text from the given character set (as iconv names it; "" for the locale's)
// to UTF-8; each byte that is invalid there becomes U+FFFD.
std::string utf8FromCharset(const std::string& text, const char* charset);

// text as one line of plain text for a message or a listing: control
// characters (a line end, an escape sequence) become '?'.
std::string oneLine(const char* text);
