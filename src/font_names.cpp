/*
 * Turns a font name given as a fontconfig pattern into a file path, face index and instance in the
 * run's options. Fontconfig offers a nearest font even for a name it does not know, so the match
 * is compared with the family asked for and a mere substitute ends the run. The family comparison
 * ignores case and spaces, and generic names accept whatever is offered.
 */
#include "font_names.h"

#include "shutdown.h"
#include "text_encoding.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

bool sameFamily(const std::string& a, const std::string& b) {
    // "DejaVu Sans" and "dejavusans" both become "dejavusans". Hyphens stay, so "sans serif" does
    // not equal "sans-serif". The unsigned char cast is needed because tolower is undefined for
    // negative values, which bytes of UTF-8 names can be.
    const auto squeezed = [](const std::string& s) {
        std::string key;
        for (const char c : s)
            if (c != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return key;
    };
    return squeezed(a) == squeezed(b);
}

bool isGenericFamily(const std::string& family) {
    for (const char* generic : {"serif", "sans-serif", "sans", "monospace", "mono", "cursive",
                                "fantasy", "system-ui", "emoji", "math"})
        if (sameFamily(family, generic)) return true;
    return false;
}

bool matchAnswers(const std::string& family, const std::vector<std::string>& matchFamilies,
                  const std::vector<std::string>& strongFamilies) {
    if (family.empty() || isGenericFamily(family)) return true;
    const auto matched = [&](const std::string& f) {
        return std::any_of(matchFamilies.begin(), matchFamilies.end(),
                           [&](const std::string& m) { return sameFamily(m, f); });
    };
    // The match also answers when it carries a family strongly bound in the substituted pattern,
    // as with a configured alias that stands in for the name. Weakly bound families, the usual
    // general fallbacks, do not count.
    return matched(family) || std::any_of(strongFamilies.begin(), strongFamilies.end(), matched);
}

namespace {

std::vector<std::string> familiesOf(FcPattern* pattern, bool strongOnly) {
    std::vector<std::string> families;
    FcValue value;
    FcValueBinding binding;
    for (int i = 0;
         FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
        // A skipped value does not end the loop; only an index past the last family does.
        if (value.type != FcTypeString || (strongOnly && binding != FcValueBindingStrong)) continue;
        families.emplace_back(reinterpret_cast<const char*>(value.u.s));
    }
    return families;
}

}  // namespace

void resolveFontPattern(PreviewOptions& options) {
    if (options.fontPattern == nullptr) return;
    const std::string named = oneLine(options.fontPattern);
    FcConfig* config = FcInitLoadConfigAndFonts();
    // Recorded before the first possible failure, so the run's resources hold the configuration on
    // each path that ends early. The code below relies on fail not returning.
    runResources().fontconfigForName = config;
    runResources().fontconfigUsed = true;
    if (config == nullptr)
        fail(kStatusFailed, "Couldn't find a font named \"%s\": fontconfig would not start\n",
             named.c_str());
    FcPattern* asked = FcNameParse(reinterpret_cast<const FcChar8*>(options.fontPattern));
    if (asked == nullptr)
        fail(kStatusFailed,
             "Couldn't find a font named \"%s\": fontconfig cannot read the pattern\n",
             named.c_str());
    // Read before the substitution below, which can add families to the pattern and so hide the
    // one the user wrote.
    FcChar8* wantedFamily = nullptr;
    const std::string family =
        FcPatternGetString(asked, FC_FAMILY, 0, &wantedFamily) == FcResultMatch && wantedFamily
            ? reinterpret_cast<const char*>(wantedFamily)
            : "";
    // Fontconfig expects both substitutions, the configuration's rules first and then the
    // defaults, before FcFontMatch.
    FcConfigSubstitute(config, asked, FcMatchPattern);
    FcDefaultSubstitute(asked);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, asked, &result);
    FcChar8* file = nullptr;
    if (match == nullptr || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch ||
        file == nullptr) {
        FcPatternDestroy(asked);
        if (match != nullptr) FcPatternDestroy(match);
        fail(kStatusFailed, "Couldn't find a font named \"%s\": fontconfig knows no font\n",
             named.c_str());
    }
    const std::vector<std::string> matchFamilies = familiesOf(match, false);
    const bool answers = matchAnswers(family, matchFamilies, familiesOf(asked, true));
    FcPatternDestroy(asked);
    if (!answers) {
        // Copied before the pattern goes, since the message is written after it.
        const std::string nearest = matchFamilies.empty() ? "" : oneLine(matchFamilies[0].c_str());
        FcPatternDestroy(match);
        fail(kStatusFailed,
             "Couldn't find a font named \"%s\" (the nearest fontconfig offers is %s)\n",
             named.c_str(), nearest.c_str());
    }
    // options.fontPath points into this string, so it is static to outlive the call, and a second
    // call would overwrite it. The file name belongs to match and has to be copied before match is
    // destroyed.
    static std::string path;
    path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    FcPatternDestroy(match);
    FcConfigDestroy(config);
    runResources().fontconfigForName = nullptr;
    options.fontPath = path.c_str();
    // A named instance of a variable font stands in the index's upper 16 bits.
    options.faceIndex = index & 0xFFFF;
    // An index of 0x00030001 gives face 1 and instance 3. The mask drops the top bit, so the
    // instance is not negative.
    options.instance = (index >> 16) & 0x7FFF;
}
