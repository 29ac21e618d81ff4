/*
 * Splits work among threads: a count is settled first, fonts are opened for it on the calling
 * thread, and the job then runs once per font, or once with the caller's own font when the list is
 * empty.
 */
#include "workers.h"

#include "font.h"
#include "shutdown.h"

#include <sched.h>

#include <algorithm>
#include <system_error>
#include <thread>

int workerCount(const PreviewOptions& options, long cells) {
    if (checksStrokes(options)) return 1;
    if (options.jobs > 0) return options.jobs;
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
    const long worth = std::max(1L, cells / kCellsPerWorker);
    // For 5000 cells worth is 4, so eight cores still give at most 4 threads.
    return static_cast<int>(std::max(1L, std::min<long>({count, kMaxJobs, worth})));
}

std::vector<TTF_Font*> openWorkerFonts(const PreviewOptions& options, int size, int count) {
    std::vector<TTF_Font*>& held = runResources().workerFonts;
    if (count < 2) return {};
    for (int i = 0; i < count; ++i) {
        TTF_Font* font = openFontFace(options.fontPath, size, options.faceIndex);
        // Fonts opened before a failure stay in the list, so its size, not count, sets the number
        // of jobs.
        if (font == nullptr) break;
        applyFontOptions(font, options);
        held.push_back(font);
    }
    return held;
}

void runOnWorkers(const std::vector<TTF_Font*>& fonts, TTF_Font* own,
                  const std::function<void(int worker, TTF_Font* font)>& job) {
    if (fonts.empty()) {
        job(0, own);
        return;
    }
    std::vector<std::thread> threads;
    size_t started = 0;
    // A thread the system will not start (a limit on the address space) leaves
    // its share to this one, with its font, once the others are done.
    try {
        // Captured by value, as the loop goes on changing it; if the third of four threads fails
        // to start, it stays 2 and jobs 2 and 3 run here.
        for (; started < fonts.size(); ++started)
            threads.emplace_back(
                [&job, &fonts, started] { job(static_cast<int>(started), fonts[started]); });
    } catch (const std::system_error&) {
    }
    for (std::thread& t : threads) t.join();
    for (size_t i = started; i < fonts.size(); ++i) job(static_cast<int>(i), fonts[i]);
}
