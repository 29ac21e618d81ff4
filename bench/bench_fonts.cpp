/*
 * Supplies the benchmark's font files: one path fixed at build time, and a ten-face collection
 * that a Python child process writes into the current directory when asked.
 */
#include "bench_fonts.h"

#include "child_process.h"

#include <chrono>
#include <cstdio>

std::string fontPath() { return FONT_PATH; }

std::string tenFaceCollection() {
    const std::string path = "ten-faces.ttc";
    ChildProcess::Options make;
    make.program = "/usr/bin/python3";
    // After -c, the font path is sys.argv[1] and the output sys.argv[2]. With four fonts in the
    // directory, face 9 is files[1].
    make.argv = {"python3", "-c",
                 "import glob, os, sys\n"
                 "from fontTools.ttLib import TTFont, TTCollection\n"
                 "files = sorted(glob.glob(os.path.join(os.path.dirname(sys.argv[1]), '*.ttf')))\n"
                 "c = TTCollection()\n"
                 "c.fonts = [TTFont(files[i % len(files)]) for i in range(10)]\n"
                 "c.save(sys.argv[2])\n",
                 fontPath(), path};
    ChildProcess maker(make);
    if (maker.wait(std::chrono::minutes(2)) == 0) return path;
    std::fprintf(stderr, "bench: no ten-face collection: %s\n", maker.err().c_str());
    return "";
}
