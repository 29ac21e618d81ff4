#include "frame.h"

#include "display.h"
#include "event_loop.h"
#include "file_output.h"
#include "image_encoders.h"
#include "interruption.h"
#include "screen.h"
#include "shutdown.h"
#include "standard_streams.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

DrawStep modeStep() {
    DrawStep s;
    s.kind = DrawStep::Kind::Mode;
    return s;
}

DrawStep paletteStep() {
    DrawStep s;
    s.kind = DrawStep::Kind::Palette;
    return s;
}

DrawStep backgroundStep() {
    DrawStep s;
    s.kind = DrawStep::Kind::Background;
    return s;
}

DrawStep fillStep(const PlacedFill& fill) {
    DrawStep s;
    s.kind = DrawStep::Kind::Fill;
    s.fill = fill;
    return s;
}

DrawStep updateStep() { return DrawStep{}; }

DrawStep renderedImageStep(std::function<Rendered()> render, Place at,
                           const PlacedFill& otherwise) {
    DrawStep s;
    s.kind = DrawStep::Kind::Image;
    s.render = std::move(render);
    s.at = at;
    s.fill = otherwise;
    return s;
}

void refuseOversizedFrame(const char* name, int width, int height) {
    if (!frameFits(width, height))
        fail(kStatusFailed, "Couldn't compose %s: %dx%d is larger than %dx%d\n", name, width,
             height, kMaxFrameWidth, kMaxFrameSide);
}

namespace {

// The frame's palette entry of each entry of an image's palette, as SDL's own
// blit maps them (read off one blit of all 256), so that a view's images can
// be drawn with the frame's palette: SDL then builds no nearest-colour map for
// each of thousands of them, which took most of a large grid's time.
class FramePalette {
  public:
    FramePalette(const PreviewOptions& options, const Frame& frame)
        : palette_(buildGradientPalette(options.foreground, options.background)) {
        if (frame.ownEntry >= 0 && frame.ownEntry < 256) palette_[frame.ownEntry] = frame.ownColour;
    }

    // image's pixels in the frame's entries, and the frame's palette; an
    // image with a colour key (a solid one) keeps its own.
    void adopt(SDL_Surface* image) {
        const SDL_Palette* own = image->format->palette;
        if (image->format->BitsPerPixel != 8 || own == nullptr || (image->flags & SDL_SRCCOLORKEY))
            return;
        const bool same = mapped_ && own->ncolors == mappedCount_ &&
                          std::memcmp(own->colors, mappedColors_.data(),
                                      static_cast<size_t>(own->ncolors) * sizeof(SDL_Color)) == 0;
        if (!same && !mapFrom(own)) return;
        for (int y = 0; y < image->h; ++y) {
            Uint8* row = static_cast<Uint8*>(image->pixels) + y * image->pitch;
            for (int x = 0; x < image->w; ++x) row[x] = entries_[row[x]];
        }
        SDL_SetColors(image, palette_.data(), 0, 256);
    }

  private:
    bool mapFrom(const SDL_Palette* from) {
        if (from->ncolors > 256) return false;
        mappedCount_ = from->ncolors;
        std::copy(from->colors, from->colors + from->ncolors, mappedColors_.begin());
        SDL_Surface* all = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 1, 8, 0, 0, 0, 0);
        SDL_Surface* frame = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 1, 8, 0, 0, 0, 0);
        bool read = all != nullptr && frame != nullptr;
        if (read) {
            SDL_SetColors(all, from->colors, 0, from->ncolors);
            SDL_SetColors(frame, palette_.data(), 0, 256);
            for (int i = 0; i < 256; ++i)
                static_cast<Uint8*>(all->pixels)[i] = static_cast<Uint8>(i);
            read = SDL_BlitSurface(all, nullptr, frame, nullptr) == 0;
            for (int i = 0; read && i < 256; ++i)
                entries_[i] = static_cast<Uint8*>(frame->pixels)[i];
        }
        SDL_FreeSurface(all);
        SDL_FreeSurface(frame);
        mapped_ = read;
        return read;
    }

    GradientPalette palette_;
    std::array<SDL_Color, 256> mappedColors_{};  // the palette entries_ maps from
    int mappedCount_ = 0;
    std::array<Uint8, 256> entries_{};
    bool mapped_ = false;
};

// An 8-bit image of width x height for -o, held by the run; when it cannot
// be made, says the file was not written and ends the run with status 2.
SDL_Surface* createImageFrame(const PreviewOptions& options, int width, int height) {
    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0);
    if (frame == nullptr) {
        reportNotWritten(options.outputPath, SDL_GetError());
        shutdownAndExit(kStatusFailed);
    }
    runResources().frame = frame;
    return frame;
}

// Writes frame to options.outputPath in its format, replaced whole or not at
// all, the report line flushed first (a lost one leaves no file); 0 when
// written, 2 otherwise.
int writeImageFrame(SDL_Surface* frame, const PreviewOptions& options) {
    flushReportLine();
    MemoryFile file;
    std::string reason;
    const bool encoded = encodeImage(frame, options.outputFormat, file, reason);
    return writeEncodedFile(options.outputPath, encoded, reason, file, creationMode(), true, true)
               ? kStatusOk
               : kStatusFailed;
}

// A view's window no larger than the screen (said when cut); the preview's
// the frame's own size.
SDL_Surface* openFrameWindow(const Frame& frame, const PreviewOptions& options) {
    int w = frame.width, h = frame.height;
    Place corner = {-1, -1};
    const ImageSize room = frame.view ? windowRoom(&corner) : ImageSize{};
    if (room.width > 0 && room.height > 0) {
        w = std::min(w, room.width);
        h = std::min(h, room.height);
    }
    if (w != frame.width || h != frame.height)
        report(
            "The window shows %dx%d of %dx%d (arrows, Page Up/Down, Home/End and the wheel "
            "scroll); -o writes the whole\n",
            w, h, frame.width, frame.height);
    // A window as large as the room goes to the work area's corner, where the
    // window manager leaves its frame on the screen (SDL 2 would centre it,
    // putting the frame's bottom off the screen); a position the user set stays.
    if ((w == room.width || h == room.height) && corner.x >= 0) placeWindowAt(corner);
    watchDisplayConnection();
    return openWindow(options, w, h);
}

// The preview's stamp: pixel 0 transparent, then in the screen's format where
// that works; the run holds it.
SDL_Surface* stampFrom(SDL_Surface* image) {
    // Set before the conversion so that the converted stamp carries the key;
    // the centred copy was drawn opaque, box included.
    if (SDL_SetColorKey(image, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0) < 0)
        reportLibraryError("Warning: Couldn't set text colorkey");
    SDL_Surface* converted = SDL_DisplayFormat(image);
    if (converted != nullptr) {
        SDL_FreeSurface(image);
        runResources().stamp = converted;
    }
    return runResources().stamp;
}

// The renderWith images of a frame rendered ahead on its workers, in their
// order: worker k renders the k-th, the (k + workers)-th and so on, queued
// until the drawing takes them in order, so the frame is the same whatever
// the number of workers. A worker waits while its queue holds images of
// kAheadBytes or more, so that it holds one large image at most, and a few
// small ones: handed over one at a time, the wake-ups took longer than the
// renders (two workers slower than one).
class RenderAhead {
  public:
    explicit RenderAhead(const Frame& frame) {
        for (const DrawStep& step : frame.steps)
            if (step.renderWith) steps_.push_back(&step);
        if (frame.workerFonts.size() < 2 || steps_.empty()) return;
        for (size_t i = 0; i < frame.workerFonts.size(); ++i)
            queues_.push_back(std::make_unique<Queue>());
        running() = this;
        runResources().stopWorkers = [] {
            if (running() != nullptr) running()->stop();
        };
        // Where the system will not start them all (a limit on the address
        // space), this thread renders each image as its step comes.
        try {
            for (size_t k = 0; k < queues_.size(); ++k)
                threads_.emplace_back([this, k, font = frame.workerFonts[k]] { work(k, font); });
        } catch (const std::system_error&) {
            stop();
            queues_.clear();
        }
    }
    ~RenderAhead() { stop(); }
    RenderAhead(const RenderAhead&) = delete;
    RenderAhead& operator=(const RenderAhead&) = delete;

    bool active() const { return !queues_.empty(); }

    // The next renderWith image, as its worker rendered it.
    Rendered take() {
        Queue& queue = *queues_[taken_++ % queues_.size()];
        std::unique_lock<std::mutex> lock(queue.mutex);
        queue.changed.wait(lock, [&] { return !queue.images.empty(); });
        Rendered r = std::move(queue.images.front());
        queue.images.pop_front();
        const bool wasFull = queue.bytes >= kAheadBytes;
        queue.bytes -= bytesOf(r);
        if (wasFull && queue.bytes < kAheadBytes) queue.changed.notify_all();
        return r;
    }

    // Ends the workers and frees what they rendered and nobody took.
    void stop() {
        if (running() != this) return;
        stopping_ = true;
        for (auto& queue : queues_) {
            std::lock_guard<std::mutex> lock(queue->mutex);
            queue->changed.notify_all();
        }
        for (std::thread& t : threads_) t.join();
        threads_.clear();
        for (auto& queue : queues_)
            for (Rendered& r : queue->images) SDL_FreeSurface(r.image);
        runResources().stopWorkers = nullptr;
        running() = nullptr;
    }

  private:
    static constexpr size_t kAheadBytes = 256 * 1024;

    struct Queue {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Rendered> images;
        size_t bytes = 0;
    };

    static size_t bytesOf(const Rendered& r) {
        return r.image != nullptr ? static_cast<size_t>(r.image->pitch) * r.image->h + 1 : 1;
    }

    static RenderAhead*& running() {
        static RenderAhead* current = nullptr;
        return current;
    }

    void work(size_t k, TTF_Font* font) {
        Queue& queue = *queues_[k];
        for (size_t position = k; position < steps_.size(); position += queues_.size()) {
            {
                std::unique_lock<std::mutex> lock(queue.mutex);
                queue.changed.wait(lock, [&] { return queue.bytes < kAheadBytes || stopping_; });
                if (stopping_) return;
            }
            Rendered r = steps_[position]->renderWith(font);
            std::lock_guard<std::mutex> lock(queue.mutex);
            const bool wasEmpty = queue.images.empty();
            queue.bytes += bytesOf(r);
            queue.images.push_back(std::move(r));
            if (wasEmpty) queue.changed.notify_all();
        }
    }

    std::vector<const DrawStep*> steps_;
    std::vector<std::unique_ptr<Queue>> queues_;
    std::vector<std::thread> threads_;
    size_t taken_ = 0;
    std::atomic<bool> stopping_{false};
};

// One image step: rendered, reported, blitted, freed.
void drawImage(const DrawStep& step, const Frame& frame, RenderAhead& ahead, SDL_Surface* target,
               FramePalette* palette) {
    const Rendered r = !step.renderWith ? step.render()
                       : ahead.active() ? ahead.take()
                                        : step.renderWith(frame.ownFont);
    if (r.image == nullptr) {
        if (step.onFailure == OnFailure::EndRun)
            fail(kStatusFailed, "Couldn't render text: %s\n", r.why.c_str());
        const SDL_Rect& area = step.fill.area;
        if (step.onFailure == OnFailure::Fill && area.w > 0 && area.h > 0) {
            SDL_Rect fill = area;
            SDL_FillRect(target, &fill, step.fill.entry);
        }
        return;
    }
    // Held while drawn, so that a failed blit's end frees it too.
    std::vector<SDL_Surface*>& held = runResources().viewImages;
    if (step.stamp)
        runResources().stamp = r.image;
    else
        held.push_back(r.image);
    if (step.reportFontHeight >= 0) printReportLine(step.reportFontHeight, r.image->h);
    if (palette != nullptr) palette->adopt(r.image);
    SDL_Rect where = {static_cast<Sint16>(step.at.x), static_cast<Sint16>(step.at.y),
                      static_cast<Uint16>(r.image->w), static_cast<Uint16>(r.image->h)};
    if (step.placing == Placing::CentredInCell)
        where.x = static_cast<Sint16>(step.at.x + (step.cellWidth - r.image->w) / 2);
    if (step.placing == Placing::CentredInTarget)
        where = centredRect(target->w, target->h, r.image->w, r.image->h);
    if (step.onFailure == OnFailure::PassSilently)
        SDL_BlitSurface(r.image, nullptr, target, &where);
    else if (!blitReported(r.image, &where, target))
        shutdownAndExit(kStatusFailed);
    if (step.stamp) return;
    held.pop_back();
    SDL_FreeSurface(r.image);
}

}  // namespace

int drawFrame(const Frame& frame, const PreviewOptions& options) {
    if (frame.view) refuseOversizedFrame(frame.name, frame.width, frame.height);
    const bool window = drawsInWindow(options);
    SDL_Surface* target = nullptr;
    SDL_Surface* screen = nullptr;  // the window, where the frame is drawn apart from it
    std::optional<FramePalette> palette;
    if (frame.view) palette.emplace(options, frame);
    // The frame's palette, its own colour in place.
    const auto loadFramePalette = [&frame, &options](SDL_Surface* surface) {
        loadPalette(options, surface);
        if (frame.ownEntry >= 0 && frame.ownEntry < 256) {
            SDL_Color own = frame.ownColour;
            SDL_SetColors(surface, &own, frame.ownEntry, 1);
        }
    };
    std::optional<RenderAhead> ahead;
    for (const DrawStep& step : frame.steps) {
        switch (step.kind) {
            case DrawStep::Kind::Mode:
                target = window ? openFrameWindow(frame, options)
                                : createImageFrame(options, frame.width, frame.height);
                ahead.emplace(frame);
                // A view larger than its window is drawn whole apart from it, to
                // be scrolled over.
                if (window && (target->w < frame.width || target->h < frame.height)) {
                    screen = target;
                    loadFramePalette(screen);
                    target = SDL_CreateRGBSurface(SDL_SWSURFACE, frame.width, frame.height, 8, 0, 0,
                                                  0, 0);
                    if (target == nullptr)
                        failLibrary(kStatusFailed, "Couldn't compose %s", frame.name);
                    runResources().frame = target;
                }
                break;
            case DrawStep::Kind::Palette: loadFramePalette(target); break;
            case DrawStep::Kind::Background: fillBackground(options, target); break;
            case DrawStep::Kind::Fill: {
                SDL_Rect area = step.fill.area;
                SDL_FillRect(target, &area, step.fill.entry);
                break;
            }
            case DrawStep::Kind::Update:
                if (window && screen == nullptr) SDL_UpdateRect(target, 0, 0, 0, 0);
                break;
            case DrawStep::Kind::Image:
                if (frame.view) {
                    // A signal between two images ends the run by it (an image
                    // then is not written, as -o says).
                    if (pendingInterruption() != 0 && !window)
                        reportNotWritten(options.outputPath, std::strerror(EINTR));
                    endPreviewIfInterrupted();
                }
                drawImage(step, frame, *ahead, target, palette ? &*palette : nullptr);
                break;
        }
    }
    ahead.reset();  // every image it rendered drawn
    if (!window) return writeImageFrame(target, options);
    // With -watch the loop returns when the font file changed: drawn anew.
    const FontWatched watched = {options.fontPath, options.faceIndex, options.pointSize};
    const FontWatched* watching = options.watch ? &watched : nullptr;
    if (!frame.view) {
        SDL_Surface* stamp = runResources().stamp;
        runEventLoop(target, stamp != nullptr ? stampFrom(stamp) : nullptr, nullptr, watching);
        return kStatusReload;
    }
    ViewPort view = {target, {0, 0}};
    if (screen != nullptr && !showViewPort(view, screen)) shutdownAndExit(kStatusFailed);
    runEventLoop(screen != nullptr ? screen : target, nullptr, &view, watching);
    return kStatusReload;
}
