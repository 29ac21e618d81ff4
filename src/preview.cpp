#include "preview.h"

#include "font.h"
#include "sample_text.h"
#include "screen.h"
#include "text_layout.h"

#include <string>
#include <vector>

namespace {

// The caption in the face, as the library's Latin-1 renderer draws it; none
// where the library would write outside its image or cannot stroke it
// (looked at first), or fails.
Rendered renderCaption(TTF_Font* font, const PreviewOptions& options) {
    const std::string caption = captionText(options.fontPath);
    const std::vector<Uint16> units = latin1Units(caption.c_str());
    if (!unitsStayInImage(font, units.data()) || !outlinedTextDraws(units.data(), options))
        return {};
    return {renderLine(font, options, TextEncoding::Latin1, caption.c_str(), units.data()), ""};
}

}  // namespace

Frame previewFrame(TTF_Font* font, const PreviewOptions& options) {
    Frame frame;
    frame.width = kPreviewWidth;
    frame.height = kPreviewHeight;
    DrawStep caption =
        renderedImageStep([font, &options] { return renderCaption(font, options); }, {4, 4});
    caption.onFailure = OnFailure::PassSilently;
    DrawStep text =
        renderedImageStep([font, &options] { return renderTextImage(font, options); }, {0, 0});
    text.placing = Placing::CentredInTarget;
    text.onFailure = OnFailure::EndRun;
    text.stamp = true;
    text.reportFontHeight = TTF_FontHeight(font);
    frame.steps = {modeStep(), paletteStep(),   backgroundStep(), updateStep(),
                   caption,    std::move(text), updateStep()};
    return frame;
}
