/*
 * Finds the desktop's sans-serif font through fontconfig, once a run, on a thread started early or
 * on the caller's own when the answer is first wanted. Both ways fill the same Match, and the
 * getters join the thread before they use its result.
 */
#include "interface_font.h"

#include "shutdown.h"

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <thread>

namespace {

struct Match {
    bool looked = false;
    bool found = false;
    InterfaceFont font;
    FcCharSet* characters = nullptr;  // the match's own, freed with it
};

Match& match() {
    static Match m;
    return m;
}

// The look-up, on whichever thread: fontconfig is used by one at a time.
void lookUp() {
    Match& m = match();
    // Set before the early returns below, so that a look-up that fails counts as done and is not
    // tried again.
    m.looked = true;
    RunResources& r = runResources();
    r.fontconfig = FcInitLoadConfigAndFonts();
    if (r.fontconfig == nullptr) return;
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (wanted == nullptr) return;
    FcConfigSubstitute(r.fontconfig, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    r.interfaceMatch = FcFontMatch(r.fontconfig, wanted, &result);
    // Only the request is freed: the match stays with the run, since characters points into it.
    FcPatternDestroy(wanted);
    FcChar8* file = nullptr;
    if (r.interfaceMatch == nullptr ||
        FcPatternGetString(r.interfaceMatch, FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
        return;
    m.font.file = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(r.interfaceMatch, FC_INDEX, 0, &m.font.index) != FcResultMatch)
        m.font.index = 0;
    if (FcPatternGetCharSet(r.interfaceMatch, FC_CHARSET, 0, &m.characters) != FcResultMatch)
        m.characters = nullptr;
    m.found = true;
}

std::thread& ahead() {
    static std::thread t;
    return t;
}

void awaitLookUp() {
    if (ahead().joinable()) ahead().join();
}

}  // namespace

void lookUpInterfaceFontAhead() {
    if (match().looked || ahead().joinable()) return;
    // Set before the thread starts, so that the run's end can wait for it from the first moment.
    runResources().awaitInterfaceFont = awaitLookUp;
    try {
        ahead() = std::thread(lookUp);
    } catch (const std::system_error&) {
        // Looked up when it is needed, on the run's own thread.
    }
}

const InterfaceFont* interfaceFont() {
    awaitLookUp();
    // Still false when no thread was started, or when starting one threw.
    if (!match().looked) lookUp();
    return match().found ? &match().font : nullptr;
}

bool interfaceFontHas(const std::vector<char32_t>& codes) {
    // Asking interfaceFont first joins or does the look-up, so characters is settled when it is
    // read.
    if (interfaceFont() == nullptr || match().characters == nullptr) return false;
    for (const char32_t code : codes)
        if (FcCharSetHasChar(match().characters, code) == FcFalse) return false;
    return true;
}
