#include "font_info.h"

#include "sample_text.h"
#include "shutdown.h"
#include "standard_streams.h"
#include "text_encoding.h"
#include "text_layout.h"
#include "unicode_coverage.h"

#include <string>

namespace {

void addFact(std::string& facts, const std::string& key, const std::string& value) {
    facts += key + ": " + value + "\n";
}

std::string nameOf(TTF_Font* font) {
    return oneLine(TTF_FontFaceFamilyName(font)) + " " + oneLine(TTF_FontFaceStyleName(font));
}

// "face <n>: <family> <style>" for each face of the file; the open face is
// read from font, every other opened and closed again.
void addFaces(std::string& facts, TTF_Font* font, const PreviewOptions& options) {
    long faces = TTF_FontFaces(font);
    if (faces > kMaxFaceIndex + 1) faces = kMaxFaceIndex + 1;  // beyond, FreeType reads instances
    addFact(facts, "faces", std::to_string(faces));
    for (long i = 0; i < faces; ++i) {
        const std::string key = "face " + std::to_string(i);
        if (i == options.faceIndex) {
            addFact(facts, key, nameOf(font));
            continue;
        }
        TTF_Font* face = TTF_OpenFontIndex(options.fontPath, options.pointSize, i);
        if (face == nullptr) {
            addFact(facts, key, "not opened: " + oneLine(SDL_GetError()));
            continue;
        }
        addFact(facts, key, nameOf(face));
        TTF_CloseFont(face);
    }
}

}  // namespace

int printFontInfo(TTF_Font* font, const PreviewOptions& options) {
    // Read first: a text that cannot be read ends the run before anything is printed.
    const std::vector<Uint16> characters = drawnCharacters(sampleTextUnits(options).data());
    std::string facts;
    addFact(facts, "file", oneLine(options.fontPath));
    addFaces(facts, font, options);
    addFact(facts, "index", std::to_string(options.faceIndex));
    addFact(facts, "family", oneLine(TTF_FontFaceFamilyName(font)));
    addFact(facts, "style", oneLine(TTF_FontFaceStyleName(font)));
    addFact(facts, "fixed width", TTF_FontFaceIsFixedWidth(font) > 0 ? "yes" : "no");
    addFact(facts, "point size", std::to_string(options.pointSize));
    addFact(facts, "height", std::to_string(TTF_FontHeight(font)));
    addFact(facts, "ascent", std::to_string(TTF_FontAscent(font)));
    addFact(facts, "descent", std::to_string(TTF_FontDescent(font)));
    addFact(facts, "line skip", std::to_string(TTF_FontLineSkip(font)));
    ProvidedCharacters provided;
    for (unsigned code = 0; code <= 0xFFFF; ++code)
        provided[code] = TTF_GlyphIsProvided(font, static_cast<Uint16>(code)) != 0;
    addFact(facts, "characters", std::to_string(provided.count()));
    for (const BlockCoverage& c : blockCoverage(provided)) {
        addFact(facts, std::string("block ") + c.block->name,
                std::to_string(c.provided) + " of " + std::to_string(c.block->assigned));
    }
    addFact(facts, "text", std::to_string(characters.size()) + " characters");
    addFact(facts, "missing", codePointList(missingCharacters(characters, provided)));
    // A signal during the work: the run ends by it, with nothing half said.
    endPreviewIfInterrupted();
    return printInfoText(facts);
}
