#include "text_encoding.h"

#include "shutdown.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

bool isValidUtf8(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const unsigned lead = *p++;
        if (lead < 0x80) continue;
        int more = 0;
        unsigned low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else {
            // A continuation byte, C0 or C1 as lead, or F0 and above: the font
            // library draws 16-bit characters and would draw one above U+FFFF
            // as its low 16 bits.
            return false;
        }
        for (int k = 0; k < more; ++k, ++p) {
            if (*p < low || *p > high) return false;  // also stops at the terminator
            low = 0x80;
            high = 0xBF;
        }
    }
    return true;
}

std::vector<Uint16> latin1Units(const char* text) {
    std::vector<Uint16> units;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        units.push_back(*p);
    units.push_back(0);
    return units;
}

std::vector<Uint16> utf8Units(const char* text) {
    std::vector<Uint16> units;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        unsigned c = *p++;
        int more = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more > 0) c &= more == 2 ? 0x0F : 0x1F;
        for (; more > 0 && *p != 0; --more) c = c << 6 | (*p++ & 0x3F);
        units.push_back(static_cast<Uint16>(c));
    }
    units.push_back(0);
    return units;
}

UnicodeBuffer convertToUnicode(const char* text) {
    iconv_t converter = iconv_open("UTF-16", "char");
    if (converter == reinterpret_cast<iconv_t>(-1)) converter = iconv_open("UTF-16", "");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        fail(kStatusRejected, "Couldn't open iconv: %s\n", std::strerror(errno));
    }
    UnicodeBuffer units{};
    // iconv's interface takes char** but does not write through the input.
    char* in = const_cast<char*>(text);
    size_t inLeft = std::strlen(text) + 1;  // the terminator gives the zero unit
    char* out = reinterpret_cast<char*>(units.data());
    size_t outLeft = sizeof units;
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
        fail(kStatusRejected, "Couldn't use iconv: %s\n", std::strerror(errno));
    }
    iconv_close(converter);
    return units;
}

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
        const int error = errno;
        out.append(chunk.data(), chunk.size() - outLeft);
        if (done == static_cast<size_t>(-1) && error != E2BIG) {
            // Invalid or cut short: the one byte is replaced, the rest read on.
            out += kReplacement;
            ++in;
            --inLeft;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(converter);
    return out;
}

std::string oneLine(const char* text) {
    std::string line = text != nullptr ? text : "";
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return line;
}
