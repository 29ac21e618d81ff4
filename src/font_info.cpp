#include "font_info.h"

#include "font.h"
#include "font_facts.h"
#include "sample_text.h"
#include "shaping.h"
#include "shutdown.h"
#include "standard_streams.h"
#include "text_encoding.h"
#include "text_layout.h"
#include "unicode_coverage.h"

#include <algorithm>
#include <string>

namespace {

// What the keys' values are read from.
struct InfoSource {
    TTF_Font* font;
    const PreviewOptions& options;
    FaceFacts facts;
    std::vector<char32_t> drawn;     // U+0000..U+FFFF as the library draws them
    std::vector<char32_t> above;     // above U+FFFF, in the face's full map
    std::vector<char32_t> provided;  // both, in code order
    std::vector<char32_t> text;
};

void addFact(std::string& facts, const std::string& key, const std::string& value) {
    facts += key + ": " + value + "\n";
}

// The names of face index of the mapped file as FreeType reads them (which
// the font library passes on), without the library's own opening of the
// face, which copies each table it reads; empty where FreeType cannot open it.
std::string freeTypeFaceName(long index) {
    const RunResources& r = runResources();
    if (r.freetype == nullptr || r.fontData == nullptr) return "";
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(r.freetype, r.fontData, static_cast<FT_Long>(r.fontDataSize), index,
                           &face) != 0)
        return "";
    const std::string name = oneLine(face->family_name) + " " + oneLine(face->style_name);
    FT_Done_Face(face);
    return name;
}

// "face <n>: <family> <style>" for each face of the file; the open face is
// read from font, every other named by FreeType, or where it cannot open the
// face, opened by the library, which then says why not.
void addFaces(std::string& facts, const InfoSource& s) {
    for (long i = 0; i < faceCount(s.font); ++i) {
        const std::string key = "face " + std::to_string(i);
        if (i == s.options.faceIndex) {
            addFact(facts, key, faceName(s.font));
            continue;
        }
        if (const std::string name = freeTypeFaceName(i); !name.empty()) {
            addFact(facts, key, name);
            continue;
        }
        TTF_Font* face = openFontFace(s.options.fontPath, s.options.pointSize, i);
        if (face == nullptr) {
            addFact(facts, key, "not opened: " + oneLine(SDL_GetError()));
            continue;
        }
        addFact(facts, key, faceName(face));
        TTF_CloseFont(face);
    }
}

void addBlocks(std::string& facts, const InfoSource& s) {
    for (const BlockCoverage& c : blockCoverage(s.provided)) {
        addFact(facts, std::string("block ") + c.block->name,
                std::to_string(c.provided) + " of " + std::to_string(c.block->assigned));
    }
}

// "shaped: [...]" with -shape: the text as HarfBuzz shapes it, hb-shape's way.
void addShaped(std::string& facts, const InfoSource& s) {
    if (!s.options.shape) return;
    addFact(facts, "shaped", shapedRunText(runResources().face, s.text, s.options.script));
}

// The characters of the text that the face maps but whose glyphs FreeType
// cannot load: nothing draws them.
std::vector<char32_t> undrawable(const InfoSource& s) {
    FT_Face face = runResources().face;
    std::vector<char32_t> codes;
    for (const char32_t code : presentCharacters(s.text, s.provided)) {
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) codes.push_back(code);
    }
    selectLibraryMap(face);
    return codes;
}

std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text.empty() ? "none" : text;
}

using Value = std::string (*)(const InfoSource&);

std::string number(long n) { return std::to_string(n); }

// The one list of -info's keys, in their order: the printer reads it, and the
// documentation is held to it. A row without value adds its own lines.
struct InfoKeyRow {
    InfoKey key;
    Value value;
    void (*lines)(std::string&, const InfoSource&);
};
const InfoKeyRow kInfoKeys[] = {
    {{"file"}, [](const InfoSource& s) { return oneLine(s.options.fontPath); }, nullptr},
    {{"faces"}, [](const InfoSource& s) { return number(faceCount(s.font)); }, nullptr},
    {{"face <n>"}, nullptr, addFaces},
    {{"index"}, [](const InfoSource& s) { return number(s.options.faceIndex); }, nullptr},
    {{"family"},
     [](const InfoSource& s) { return oneLine(TTF_FontFaceFamilyName(s.font)); },
     nullptr},
    {{"style"},
     [](const InfoSource& s) { return oneLine(TTF_FontFaceStyleName(s.font)); },
     nullptr},
    {{"postscript name"}, [](const InfoSource& s) { return s.facts.postscriptName; }, nullptr},
    {{"format"}, [](const InfoSource& s) { return s.facts.format; }, nullptr},
    {{"revision"}, [](const InfoSource& s) { return s.facts.revision; }, nullptr},
    {{"glyphs"}, [](const InfoSource& s) { return s.facts.glyphs; }, nullptr},
    {{"units per em"}, [](const InfoSource& s) { return s.facts.unitsPerEm; }, nullptr},
    {{"bitmap sizes"}, [](const InfoSource& s) { return s.facts.bitmapSizes; }, nullptr},
    {{"bitmap ppem"}, [](const InfoSource& s) { return s.facts.bitmapPpem; }, nullptr},
    {{"axes"}, [](const InfoSource& s) { return s.facts.axes; }, nullptr},
    {{"instances"},
     [](const InfoSource&) {
         return joinedNames(namedInstances(runResources().freetype, runResources().face));
     },
     nullptr},
    {{"fixed width"},
     [](const InfoSource& s) {
         return std::string(TTF_FontFaceIsFixedWidth(s.font) > 0 ? "yes" : "no");
     },
     nullptr},
    {{"point size"}, [](const InfoSource& s) { return number(s.options.pointSize); }, nullptr},
    {{"height"}, [](const InfoSource& s) { return number(TTF_FontHeight(s.font)); }, nullptr},
    {{"ascent"}, [](const InfoSource& s) { return number(TTF_FontAscent(s.font)); }, nullptr},
    {{"descent"}, [](const InfoSource& s) { return number(TTF_FontDescent(s.font)); }, nullptr},
    {{"line skip"}, [](const InfoSource& s) { return number(TTF_FontLineSkip(s.font)); }, nullptr},
    {{"characters"},
     [](const InfoSource& s) { return number(static_cast<long>(s.drawn.size())); },
     nullptr},
    {{"characters above U+FFFF"},
     [](const InfoSource& s) { return number(static_cast<long>(s.above.size())); },
     nullptr},
    {{"block <name>"}, nullptr, addBlocks},
    {{"text"},
     [](const InfoSource& s) { return number(static_cast<long>(s.text.size())) + " characters"; },
     nullptr},
    {{"chosen text"},
     [](const InfoSource& s) { return s.options.textChosen ? codePointList(s.text) : "none"; },
     nullptr},
    {{"shaped"}, nullptr, addShaped},
    {{"missing"},
     [](const InfoSource& s) { return codePointList(missingCharacters(s.text, s.provided)); },
     nullptr},
    {{"not drawable"}, [](const InfoSource& s) { return codePointList(undrawable(s)); }, nullptr},
};

}  // namespace

long faceCount(TTF_Font* font) {
    // Beyond, FreeType reads the index as a named instance.
    return std::min<long>(TTF_FontFaces(font), kMaxFaceIndex + 1);
}

const std::vector<InfoKey>& infoKeys() {
    static const std::vector<InfoKey> keys = [] {
        std::vector<InfoKey> list;
        for (const InfoKeyRow& row : kInfoKeys) list.push_back(row.key);
        return list;
    }();
    return keys;
}

std::string fontFactsText(TTF_Font* font, const PreviewOptions& options) {
    // Read first: a text that cannot be read ends the run before anything is printed.
    InfoSource source{font, options, {}, {}, {}, {}, sampleTextCharacters(options)};
    FT_Face face = requireFreeTypeFace(options);
    source.facts = faceFacts(runResources().freetype, face);
    source.drawn = libraryCharacters(face);
    source.above = charactersAboveBmp(face);
    source.provided = source.drawn;
    source.provided.insert(source.provided.end(), source.above.begin(), source.above.end());
    std::string facts;
    for (const InfoKeyRow& row : kInfoKeys) {
        if (row.lines != nullptr)
            row.lines(facts, source);
        else
            addFact(facts, row.key.name, row.value(source));
    }
    return facts;
}

int printFontInfo(TTF_Font* font, const PreviewOptions& options) {
    const std::string facts = fontFactsText(font, options);
    // A signal during the work: the run ends by it, with nothing half said.
    endPreviewIfInterrupted();
    return printToStandardOutput(facts);
}
