/*
 * Converts text between UTF-8, UTF-16 units, Latin-1 and the locale's encoding, mostly by way of
 * whole code points, and formats and cleans message text. decodeUtf8 is the one UTF-8 reader: the
 * validity check, the code point list and oneLine each step through a zero-terminated string by
 * the length it returns, and each must deal with a length of 0 or it would never advance. Other
 * character sets go through iconv, where one function gives up on bad input and the other replaces
 * it byte by byte.
 */
#include "text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// On a return of 0, code may be untouched or half built, so callers must test the length before
// they trust it.
int decodeUtf8(const unsigned char* p, char32_t& code) {
    const unsigned lead = p[0];
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    int more = 0;
    // Only the first continuation byte has a narrowed range. After E0 it starts at A0, since E0 A0
    // 80 is U+0800, the least that needs three bytes; after ED it ends at 9F, since ED A0 80 would
    // be U+D800.
    unsigned low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;  // a continuation byte, C0 or C1 as lead, or F5 and above
    }
    for (int k = 1; k <= more; ++k) {
        if (p[k] < low || p[k] > high) return 0;  // also stops at the terminator
        // Each continuation byte adds six bits. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        code = code << 6 | (p[k] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return more + 1;
}

bool isValidUtf8(const char* text) {
    // The font library draws 16-bit characters and would draw one above
    // U+FFFF as its low 16 bits.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    char32_t code = 0;
    for (int length = 0; *p != 0; p += length) {
        length = decodeUtf8(p, code);
        // U+1F600 is well-formed but refused here, as it would be drawn as U+F600. Empty text
        // passes.
        if (length == 0 || code > 0xFFFF) return false;
    }
    return true;
}

// Empty text gives an empty list, which differs from the nullopt of malformed text.
std::optional<std::vector<char32_t>> utf8CodePoints(const char* text) {
    std::vector<char32_t> codes;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    char32_t code = 0;
    for (int length = 0; *p != 0; p += length) {
        length = decodeUtf8(p, code);
        if (length == 0) return std::nullopt;
        codes.push_back(code);
    }
    return codes;
}

std::vector<Uint16> utf16Units(const std::vector<char32_t>& codes) {
    std::vector<Uint16> units;
    for (const char32_t code : codes) {
        if (code > 0xFFFF) {
            // The 20 bits left after subtracting 0x10000 are split in two tens. U+1F600 leaves
            // 0xF600: the upper ten bits are 0x3D, giving D83D, and the lower ten 0x200, giving
            // DE00.
            units.push_back(static_cast<Uint16>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<Uint16>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<Uint16>(code));
        }
    }
    units.push_back(0);
    return units;
}

std::vector<char32_t> codePointsOfUnits(const std::vector<Uint16>& units) {
    std::vector<char32_t> codes;
    for (size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        const char32_t unit = units[i];
        // Zero past the end, so a high surrogate in last place finds no partner and is kept as it
        // is.
        const char32_t next = i + 1 < units.size() ? units[i + 1] : 0;
        if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            codes.push_back(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
            // Steps over the low half; the loop's own step passes the high one.
            ++i;
        } else {
            codes.push_back(unit);
        }
    }
    return codes;
}

std::vector<Uint16> latin1Units(const char* text) {
    std::vector<Uint16> units;
    // Latin-1 bytes equal their code points. Reading them as unsigned keeps E9 at 00E9, where a
    // signed char would widen to FFE9.
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        units.push_back(*p);
    units.push_back(0);
    return units;
}

std::vector<Uint16> utf8Units(const char* text) {
    // Malformed text gives the terminator alone, the same as empty text.
    return utf16Units(utf8CodePoints(text).value_or(std::vector<char32_t>{}));
}

std::optional<UnicodeBuffer> convertToUnicode(const char* text, std::string& why) {
    iconv_t converter = iconv_open("UTF-16", "char");
    // A second name for the locale's encoding, tried when the first is not known to this iconv.
    if (converter == reinterpret_cast<iconv_t>(-1)) converter = iconv_open("UTF-16", "");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        why = formatted("Couldn't open iconv: %s\n", std::strerror(errno));
        return std::nullopt;
    }
    UnicodeBuffer units{};
    // iconv's interface takes char** but does not write through the input.
    char* in = const_cast<char*>(text);
    size_t inLeft = std::strlen(text) + 1;  // the terminator gives the zero unit
    char* out = reinterpret_cast<char*>(units.data());
    size_t outLeft = sizeof units;
    // The buffer does not grow: text too long for it fails with E2BIG and is not cut short. A
    // count of inexact conversions is not -1 and passes as success.
    const bool converted =
        iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
    // The message is made before iconv_close, which may change errno.
    if (!converted) why = formatted("Couldn't use iconv: %s\n", std::strerror(errno));
    iconv_close(converter);
    if (!converted) return std::nullopt;
    return units;
}

// Works by length, so a zero byte inside text does not end it.
std::string utf8FromCharset(const std::string& text, const char* charset) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    iconv_t converter = iconv_open("UTF-8", charset);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        // No converter for the locale: ASCII passes, the rest is unknown.
        for (const char c : text)
            out += (c & 0x80) != 0 ? std::string(kReplacement) : std::string(1, c);
        return out;
    }
    // iconv's interface takes char** but does not write through the input.
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    std::string chunk(256, '\0');
    while (inLeft > 0) {
        char* outAt = &chunk[0];
        size_t outLeft = chunk.size();
        const size_t done = iconv(converter, &in, &inLeft, &outAt, &outLeft);
        // Saved at once, since the append below may allocate and change errno.
        const int error = errno;
        // A failed call has still converted what came before the bad byte, so its output is kept.
        // E2BIG only means the chunk is full, and the loop goes on from where the input stands.
        out.append(chunk.data(), chunk.size() - outLeft);
        if (done == static_cast<size_t>(-1) && error != E2BIG) {
            // Invalid or cut short: the one byte is replaced, the rest read on.
            out += kReplacement;
            ++in;
            --inLeft;
            // Puts the converter back in its initial state, so that a broken sequence does not
            // affect what follows. In UTF-8, 61 FF 62 gives a, U+FFFD, b.
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(converter);
    return out;
}

std::string formattedList(const char* format, va_list args) {
    va_list again;
    // The first vsnprintf uses up args while it measures, so the second, which writes, needs its
    // own copy. A negative length, a formatting error, gives an empty string.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The size counts the terminator, which lands on the string's own closing zero.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formattedList(format, args);
    va_end(args);
    return text;
}

namespace {

// The bidirectional controls, and the line and paragraph separators: a name
// holding one would reorder the line a terminal shows around it (a file's
// extension turned round), or break it.
bool isBidiControl(char32_t code) {
    return code == 0x061C || code == 0x200E || code == 0x200F || code == 0x2028 || code == 0x2029 ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string oneLine(const char* text) {
    std::string line;
    if (text == nullptr) return line;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    char32_t code = 0;
    for (int length = 0; *p != 0; p += length) {
        length = decodeUtf8(p, code);
        // After a failed decode code may be stale, but the line below then gives '?' whatever
        // control says.
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F) || isBidiControl(code);
        if (length == 0 || control) {
            line += '?';
            // A malformed byte is passed alone, so a cut-off E2 82 gives two '?'. A well-formed
            // control is passed whole: C2 9B, which is U+009B, gives one.
            length = length == 0 ? 1 : length;
        } else {
            line.append(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
        }
    }
    return line;
}

std::string utf8Of(char32_t code) {
    // With these replaced, the result is well-formed UTF-8 that decodeUtf8 accepts.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    std::string bytes;
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        // U+00E9 gives C3, from its upper bits 3, then A9, from its low six bits 0x29. The longer
        // forms split the code in the same way.
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
    return bytes;
}
