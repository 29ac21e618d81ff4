#pragma once

// The desktop's interface font, as fontconfig matches "sans-serif": the
// views letter their captions, labels and headings in it, a font made for
// reading, rather than in the face they show.
#include <string>
#include <vector>

struct InterfaceFont {
    std::string file;
    int index = 0;  // the face in the file, as fontconfig gives it
};

// fontconfig's match, looked up once a run (its configuration and match held
// by the run); null where fontconfig does not start or matches no font file.
const InterfaceFont* interfaceFont();

// Starts the look-up on a thread of its own, so that fontconfig reads its
// configuration and caches (2.5 ms) while the view measures; interfaceFont
// and the run's end wait for it.
void lookUpInterfaceFontAhead();

// Whether the match maps every one of codes (fontconfig's own character set
// of it); false without a match.
bool interfaceFontHas(const std::vector<char32_t>& codes);
