/*
 * Chooses between the font library and the FreeType renderer for a view's text, and renders or
 * measures it by the chosen route. libraryDrawsText makes that choice for both, so a size comes
 * from the same route as its image. The renderer route shares two pieces of state: the coordinates
 * in runInstance() and the one renderer in runResources(), reopened when a request differs from
 * what it was opened for. requireInstance or useInstance therefore has to set the coordinates
 * before viewRenderer is called.
 */
#include "view_text.h"

#include "font.h"
#include "font_facts.h"
#include "sample_text.h"
#include "shaping.h"
#include "shutdown.h"
#include "text_encoding.h"

#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <cstdint>

namespace {

// The instance -var asks for, once read against the face.
std::vector<long>& runInstance() {
    static std::vector<long> coordinates;
    return coordinates;
}

std::string joinedTags(const std::vector<AxisRange>& axes) {
    std::string tags;
    for (const AxisRange& a : axes) tags += (tags.empty() ? "" : ", ") + tagText(a.tag);
    return tags;
}

}  // namespace

// Instances count from 1, so instance must be at least 1 to index namedstyle. The casts restore
// the sign: -10 in 16.16 is -655360, arrives as 4294311936, and becomes -655360 again through the
// signed 32-bit type.
std::vector<long> namedCoordinates(FT_Face face, int instance) {
    std::vector<long> coordinates;
    FT_MM_Var* variation = nullptr;
    if (!FT_HAS_MULTIPLE_MASTERS(face) || FT_Get_MM_Var(face, &variation) != 0) return coordinates;
    // FreeType 2.12 reads fvar's coordinates unsigned: a negative one (Inter's
    // slnt -10) comes as 2^32 less, which it then clamps to the axis's
    // maximum, also when it opens the instance itself. Read as the signed
    // 16.16 values they are.
    if (instance <= static_cast<int>(variation->num_namedstyles))
        for (FT_UInt a = 0; a < variation->num_axis; ++a)
            coordinates.push_back(static_cast<std::int32_t>(
                static_cast<std::uint32_t>(variation->namedstyle[instance - 1].coords[a])));
    // FT_Get_MM_Var allocated the record, so it is freed after the values are copied out, by the
    // library the face was opened with.
    FT_Done_MM_Var(runResources().freetype, variation);
    return coordinates;
}

// An empty result alone is not a refusal, since a face without axes and no settings gives one too;
// why is filled just on refusal and is what tells them apart.
std::vector<long> instanceCoordinates(const std::vector<AxisRange>& axes,
                                      const std::vector<AxisSetting>& settings, std::string& why) {
    std::vector<long> coordinates;
    // One value per axis in the order of axes, so an index into one serves the other. With wght
    // (default 400) and wdth (default 100), setting wght to 700 gives 700 and 100, stored as
    // 45875200 and 6553600.
    for (const AxisRange& a : axes) coordinates.push_back(a.byDefault);
    for (const AxisSetting& s : settings) {
        const std::string tag = tagText(s.tag);
        // Tested inside the loop, so a face without axes is refused only when something is to be
        // set.
        if (axes.empty()) {
            why = formatted("Couldn't set %s: the face has no axes\n", tag.c_str());
            return {};
        }
        size_t k = 0;
        while (k < axes.size() && axes[k].tag != s.tag) ++k;
        if (k == axes.size()) {
            why = formatted("Couldn't set %s: the face's axes are %s\n", tag.c_str(),
                            joinedTags(axes).c_str());
            return {};
        }
        // Both ends of the range are allowed.
        if (s.value < axes[k].minimum || s.value > axes[k].maximum) {
            why = formatted("Couldn't set %s to %s: the face's %s runs from %s to %s\n",
                            tag.c_str(), axisValueText(s.value).c_str(), tag.c_str(),
                            axisValueText(axes[k].minimum).c_str(),
                            axisValueText(axes[k].maximum).c_str());
            return {};
        }
        // Where a tag is set twice, the later setting wins.
        coordinates[k] = s.value;
    }
    return coordinates;
}

std::vector<long> instanceOf(FT_Face face, const PreviewOptions& options, std::string& why) {
    std::vector<AxisRange> axes;
    FT_MM_Var* variation = nullptr;
    if (FT_HAS_MULTIPLE_MASTERS(face) && FT_Get_MM_Var(face, &variation) == 0) {
        for (FT_UInt i = 0; i < variation->num_axis; ++i) {
            const FT_Var_Axis& a = variation->axis[i];
            // Positional, so the order has to follow AxisRange: tag, minimum, default, maximum.
            axes.push_back({a.tag, a.minimum, a.def, a.maximum});
        }
        // Frees through the face's own library, so the face need not belong to the run's.
        FT_Done_MM_Var(face->glyph->library, variation);
    }
    return instanceCoordinates(axes, options.axes, why);
}

void useInstance(const std::vector<long>& coordinates) { runInstance() = coordinates; }

void requireInstance(const PreviewOptions& options) {
    // Without settings, the coordinates already held are left alone.
    if (options.axes.empty()) return;
    std::string why;
    runInstance() = instanceOf(requireFreeTypeFace(options), options, why);
    // The message is passed as an argument, not as the format, so a percent sign in it is printed
    // as it stands.
    if (!why.empty()) fail(kStatusFailed, "%s", why.c_str());
}

bool libraryDrawsText(const PreviewOptions& options) {
    // FreeType opens a named instance with its negative coordinates lost
    // (Inter's Italics stand upright): the renderer draws them at theirs.
    if (options.shape || !options.axes.empty() || options.instance > 0) return false;
    // Latin-1 ends at U+00FF, so there is no need to look through the characters.
    if (options.encoding == TextEncoding::Latin1) return true;
    for (const char32_t code : sampleTextCharacters(options))
        if (code > 0xFFFF) return false;
    return true;
}

RenderLook renderLookOf(const PreviewOptions& options) {
    RenderLook look;
    look.pointSize = options.pointSize;
    look.style = options.style;
    look.outline = options.outline;
    look.hinting = options.hinting;
    look.kerning = options.kerning != 0;
    look.solid = options.solid;
    look.foreground = options.foreground;
    look.background = options.background;
    return look;
}

FaceRenderer* viewRenderer(const PreviewOptions& options, std::string& why) {
    RunResources& run = runResources();
    FaceRenderer& r = run.viewRenderer;
    // The instance: a named one's coordinates, read off the face once it is
    // open (it may be another file's than the run's: -compare's b), or -var's.
    const bool named = options.instance > 0;
    // A named instance starts without coordinates, as they can be read only from an open face.
    std::vector<long> coordinates = named ? std::vector<long>{} : runInstance();
    // The open renderer is reused when size, instance, path, face index and coordinates agree. For
    // a named instance the number stands for its coordinates, which are not known yet at this
    // point.
    if (r.face != nullptr && r.look.pointSize == options.pointSize &&
        r.instance == options.instance && r.path == options.fontPath &&
        r.index == options.faceIndex &&
        (named || std::equal(r.look.coordinates.begin(), r.look.coordinates.end(),
                             coordinates.begin(), coordinates.end())))
        return &r;
    // FreeType, started by the run's face where it has one, else here.
    bool started = false;
    // Called for its side effect of starting FreeType; the face it returns is not used, and the
    // next line starts the library directly if it is still missing.
    if (run.freetype == nullptr) openFreeTypeFace(options, started);
    if (run.freetype == nullptr && FT_Init_FreeType(&run.freetype) != 0) run.freetype = nullptr;
    if (run.freetype == nullptr) {
        why = "FreeType would not start";
        return nullptr;
    }
    RenderLook look = renderLookOf(options);
    look.coordinates.assign(coordinates.begin(), coordinates.end());
    // Font data in memory is used just when it came from this same path; another file is opened by
    // its path.
    const bool mapped = run.fontData != nullptr && run.fontDataPath == options.fontPath;
    FT_Error error = 0;
    // A named instance needs two passes: the first opens the face to read the coordinates, the
    // second reopens it with them. Otherwise the coordinates are known beforehand and one pass is
    // enough.
    for (int pass = 0; pass < (named ? 2 : 1); ++pass) {
        if (!openRenderer(r, run.freetype, mapped ? run.fontData : nullptr,
                          mapped ? run.fontDataSize : 0, options.fontPath, options.faceIndex, look,
                          true, error)) {
            // Closed so that a failed opening is not left for the next call to find.
            closeRenderer(r);
            why = "FreeType error " + std::to_string(error);
            return nullptr;
        }
        if (pass == 0 && named) {
            coordinates = namedCoordinates(r.face, options.instance);
            look.coordinates.assign(coordinates.begin(), coordinates.end());
        }
    }
    // Recorded only once the opening has succeeded, as these are what the next call compares to
    // decide on reuse.
    r.instance = options.instance;
    r.path = options.fontPath;
    r.index = options.faceIndex;
    return &r;
}

namespace {

std::vector<RunGlyph> textRun(FaceRenderer& r, const PreviewOptions& options) {
    const std::vector<char32_t> codes = sampleTextCharacters(options);
    // Shaping works on the whole run of codes with the chosen script; otherwise the glyphs are
    // looked up from the codes directly.
    return options.shape ? shapedGlyphs(r, codes, options.script) : glyphsOfCodes(r, codes);
}

}  // namespace

Rendered renderViewText(TTF_Font* font, const PreviewOptions& options) {
    // font serves this route alone; the renderer below opens the face for itself from options.
    if (libraryDrawsText(options)) return renderTextImage(font, options);
    Rendered result;
    FaceRenderer* r = viewRenderer(options, result.why);
    if (r == nullptr) return result;
    result.image = renderRun(*r, textRun(*r, options), options.shape, result.why);
    return result;
}

ImageSize measureViewText(TTF_Font* font, const PreviewOptions& options, std::string& why) {
    if (libraryDrawsText(options)) return measureTextImage(font, options, why);
    FaceRenderer* r = viewRenderer(options, why);
    ImageSize size;
    if (r == nullptr) return size;
    // Takes the same glyphs and shape flag as renderViewText passes to renderRun, so both work
    // from one run.
    if (!measureRun(*r, textRun(*r, options), options.shape, size.width, size.height)) {
        why = "Couldn't find glyph";
        return {};
    }
    // A text without extent is reported as a failure with its reason, so callers do not get an
    // unexplained zero size.
    if (size.width <= 0 || size.height <= 0) {
        why = "Text has zero width";
        return {};
    }
    return size;
}
