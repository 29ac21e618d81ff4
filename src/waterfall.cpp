#include "waterfall.h"

#include "composition.h"
#include "file_output.h"
#include "font.h"
#include "font_facts.h"
#include "interface_font.h"
#include "interruption.h"
#include "sample_text.h"
#include "shutdown.h"
#include "standard_streams.h"
#include "view.h"
#include "view_text.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One line of the waterfall, measured; its text rendered only as the frame is drawn.
struct Line {
    int size = 0;
    int instance = 0;        // -instances: the named instance, from 1
    std::string labelWords;  // the size, or a strike's pixel height
    ImageSize label;         // none where it is not drawn
    ImageSize text;
};

}  // namespace

int runWaterfall(const PreviewOptions& options) {
    // Every rung is at most the point size: refused as a preview would be.
    requireLoadablePointSize(options);
    lookUpInterfaceFontAhead();
    // FreeType tells a face without outlines: its lines are its strikes,
    // labelled with their pixel heights.
    readFontFile(options.fontPath);
    bool started = false;
    const bool outlines =
        openFreeTypeFace(options, started) != 0 || FT_IS_SCALABLE(runResources().face);
    if (runResources().face != nullptr) selectLibraryMap(runResources().face);
    requireInstance(options);
    // The library reads a bitmap face's point size as the index of a strike
    // (the last for any beyond): each strike but the first, which no point
    // size reaches, is a line; a face of one strike draws it at any size.
    std::vector<int> sizes =
        outlines ? waterfallSizes(options.pointSize) : std::vector<int>{options.pointSize};
    const int strikes = outlines || runResources().face == nullptr
                            ? 0
                            : static_cast<int>(runResources().face->num_fixed_sizes);
    if (strikes > 1) {
        sizes.clear();
        for (int strike = 1; strike < strikes; ++strike) sizes.push_back(strike);
    }
    // -instances: a line for each named instance, at the point size, drawn by
    // the renderer at the instance's coordinates (see libraryDrawsText).
    std::vector<std::string> instances;
    if (options.instances) {
        if (runResources().face != nullptr)
            instances = namedInstances(runResources().freetype, runResources().face);
        if (instances.empty())
            fail(kStatusFailed, "Couldn't draw the instances: the face has no named instances\n");
        sizes.assign(instances.size(), options.pointSize);
    }
    // Each size measured first, so that a frame SDL cannot hold is refused
    // before any line is rendered.
    std::vector<Line> lines;
    std::string names;
    std::string ended;  // why the ladder ended early, said once the frame is sure
    for (size_t rung = 0; rung < sizes.size(); ++rung) {
        const int size = sizes[rung];
        // A signal between two sizes ends the run by it, without the rest of
        // the ladder (an image then is not written, as -o says).
        if (pendingInterruption() != 0 && options.outputPath != nullptr)
            reportNotWritten(options.outputPath, std::strerror(EINTR));
        endPreviewIfInterrupted();
        PreviewOptions sized = options;
        sized.pointSize = size;
        if (options.instances) sized.instance = static_cast<int>(rung) + 1;
        const bool first = lines.empty();
        // The first size fails as a preview at it would; a later one ends the ladder.
        TTF_Font* font = first ? openConfiguredFont(sized) : openViewFont(sized, size);
        std::string why;
        ImageSize text;
        if (font == nullptr) {
            why = SDL_GetError();
        } else if (first) {
            // Rendered, not only measured, so that the run fails as a preview
            // at that size would (a face the library draws as nothing).
            // Each line names its instance; the caption, the face they are all of.
            names = options.instances ? oneLine(TTF_FontFaceFamilyName(font)) : faceName(font);
            const Rendered r = renderViewText(font, sized);
            why = r.why;
            text = sizeOf(r.image);
            SDL_FreeSurface(r.image);
        } else {
            text = measureViewText(font, sized, why);
        }
        if (!why.empty() && first) fail(kStatusFailed, "Couldn't render text: %s\n", why.c_str());
        if (!why.empty()) {
            closeViewFont();
            ended =
                options.instances
                    ? formatted("Couldn't render text in %s: %s; the waterfall ends at %s\n",
                                instances[rung].c_str(), why.c_str(),
                                lines.back().labelWords.c_str())
                    : formatted("Couldn't render text at %d pt: %s; the waterfall ends at %d pt\n",
                                size, why.c_str(), lines.back().size);
            break;
        }
        printReportLine(TTF_FontHeight(font), text.height);
        Line line;
        line.size = size;
        line.instance = sized.instance;
        line.labelWords = options.instances ? instances[rung]
                          : outlines        ? std::to_string(size) + " pt"
                                            : std::to_string(TTF_FontHeight(font)) + " px";
        line.text = text;
        closeViewFont();
        lines.push_back(line);
    }
    // The labels and the caption measured in the lettering, rendered as the
    // frame is drawn; the frame's size from the lines, then the caption fitted to it.
    openLettering(options);
    std::vector<WaterfallLine> measured;
    for (Line& l : lines) {
        l.label = measureLabel(l.labelWords);
        measured.push_back({l.label, l.text});
    }
    // Room for the caption's line even where it could not be drawn.
    const std::string caption = viewCaption(options, names, layoutWaterfall({}, measured).width);
    const WaterfallLayout layout = layoutWaterfall(captionSize(caption), measured);
    // One failure, one line: a frame refused says only that.
    refuseOversizedFrame("waterfall", layout.width, layout.height);
    if (!ended.empty()) report("%s", ended.c_str());
    Frame frame = viewFrame("waterfall", layout.width, layout.height);
    frame.steps.push_back(labelStep(options, caption, layout.caption));
    for (size_t i = 0; i < lines.size(); ++i)
        frame.steps.push_back(labelStep(options, lines[i].labelWords, layout.labels[i]));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each line's font open only while its text is rendered; it was
        // measured and judged at that size already.
        const int size = lines[i].size;
        const int instance = lines[i].instance;
        frame.steps.push_back(renderedImageStep(
            [&options, size, instance] {
                PreviewOptions sized = options;
                sized.pointSize = size;
                sized.instance = instance;
                TTF_Font* font = openViewFont(sized, size);
                const Rendered r = font != nullptr ? renderViewText(font, sized)
                                                   : Rendered{nullptr, SDL_GetError()};
                closeViewFont();
                if (r.image == nullptr)
                    report("Couldn't render text at %d pt: %s; its line is left empty\n", size,
                           r.why.c_str());
                return r;
            },
            layout.texts[i]));
    }
    const int status = showView(std::move(frame), options);
    closeLettering();
    return status;
}
