#pragma once

// The text's bytes as the font library and the window title read them: the
// checks and conversions between the encodings the program meets.
#include <SDL.h>

#include <array>
#include <cstdarg>
#include <optional>
#include <string>
#include <vector>

// Receives the converted text: 2048 bytes, the mark and terminator included.
using UnicodeBuffer = std::array<Uint16, 1024>;

// One well-formed UTF-8 sequence at p, of any plane, into code; returns its
// length, 0 when the bytes at p are not one (the terminator included).
int decodeUtf8(const unsigned char* p, char32_t& code);

// True when text is well-formed UTF-8 that the font library can draw: no
// stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing above U+FFFF.
bool isValidUtf8(const char* text);

// The units, zero-terminated, that the library makes of Latin-1 text (one per
// byte) and of UTF-8 text (one per character; valid as isValidUtf8 says).
std::vector<Uint16> latin1Units(const char* text);
std::vector<Uint16> utf8Units(const char* text);

// The characters of well-formed UTF-8 text, every plane; empty when it is not.
std::optional<std::vector<char32_t>> utf8CodePoints(const char* text);

// codes as UTF-16 units, zero-terminated: above U+FFFF a surrogate pair.
std::vector<Uint16> utf16Units(const std::vector<char32_t>& codes);

// code as UTF-8 (a code above U+10FFFF or a surrogate as U+FFFD).
std::string utf8Of(char32_t code);

// The characters of 16-bit units up to their terminator: a surrogate pair is
// one character above U+FFFF, a lone surrogate stands for itself.
std::vector<char32_t> codePointsOfUnits(const std::vector<Uint16>& units);

// text with its terminator, converted from the locale's encoding to "UTF-16"
// as the converter writes it; none on failure, and why then holds the line
// that says so in the perror form.
std::optional<UnicodeBuffer> convertToUnicode(const char* text, std::string& why);

// text from the given character set (as iconv names it; "" for the locale's)
// to UTF-8; each byte that is invalid there becomes U+FFFD.
std::string utf8FromCharset(const std::string& text, const char* charset);

// What printf would print of format and its arguments.
std::string formattedList(const char* format, va_list args);
__attribute__((format(printf, 1, 2))) std::string formatted(const char* format, ...);

// text as one line of plain text for a message or a listing: C0 and C1
// controls, DEL (a line end, an escape sequence, a CSI), the bidirectional
// controls (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069), the line
// and paragraph separators (U+2028, U+2029) and each
// byte that is not part of well-formed UTF-8 become '?'.
std::string oneLine(const char* text);
