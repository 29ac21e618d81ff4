#include "font_tools.h"

#include "needs.h"
#include "processes.h"

namespace {

const char* const kPython = "/usr/bin/python3";

}  // namespace

RunResult runFontTools(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {kPython, "-c", program};
    argv.insert(argv.end(), args.begin(), args.end());
    return runCommand(argv);
}

std::string whyNoFontTools() {
    std::string missing = missingCommand(kPython, "python3");
    if (missing.empty() && runFontTools("import fontTools", {}).status != 0)
        missing = "fontTools (package python3-fonttools)";
    return missing;
}

RunResult makeCollection(const std::vector<std::string>& faces, const std::string& path) {
    std::vector<std::string> args = {path};
    args.insert(args.end(), faces.begin(), faces.end());
    return runFontTools(
        "import sys\n"
        "from fontTools.ttLib import TTFont, TTCollection\n"
        "c = TTCollection()\n"
        "c.fonts = [TTFont(f) for f in sys.argv[2:]]\n"
        "c.save(sys.argv[1])\n",
        args);
}

TwoFaceCollection::TwoFaceCollection()
    : path_(dir_ / "two.ttc"), made_(makeCollection({SANS_FONT, SERIF_BOLD_FONT}, path_)) {}
