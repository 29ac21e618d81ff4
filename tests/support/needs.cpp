/*
 * Answers what a test lacks on this machine, with an empty string meaning nothing. The checks look
 * at files, commands and the SDL runtime, and allMissing joins their answers into the text
 * SKIP_IF_MISSING prints. requireAll decides whether that text skips the test or fails it.
 */
#include "needs.h"

#include "in_process.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

std::string allMissing(std::initializer_list<std::string> whys) {
    std::string all;
    // Empty answers leave no stray comma: "a", "", "b" gives "a, b".
    for (const std::string& why : whys)
        if (!why.empty()) all += (all.empty() ? "" : ", ") + why;
    return all;
}

bool requireAll() {
    const char* value = std::getenv("FONTGLANCE_REQUIRE_ALL");
    // Only the exact value 1 counts; "true" or "01" does not.
    return value != nullptr && std::string(value) == "1";
}

namespace {

std::string withPackage(const std::string& what, const std::string& package) {
    return what + " (package " + package + ")";
}

// FONTGLANCE_TEST_HIDE lists, space-separated, commands and files that count
// as missing here: the skip lines are tested on a machine that has them all.
bool hidden(const std::string& what) {
    const char* list = std::getenv("FONTGLANCE_TEST_HIDE");
    if (list == nullptr) return false;
    // The added spaces make the first and last entries match like the others, and only as whole
    // words.
    const std::string padded = std::string(" ") + list + " ";
    return padded.find(" " + what + " ") != std::string::npos;
}

}  // namespace

std::string missingFile(const std::string& path, const std::string& package) {
    return !hidden(path) && access(path.c_str(), R_OK) == 0 ? "" : withPackage(path, package);
}

std::string missingCommand(const std::string& command, const std::string& package) {
    if (hidden(command)) return withPackage(command, package);
    // PATH is not consulted: a bare name must be in one of the listed directories.
    if (command.find('/') != std::string::npos)
        return access(command.c_str(), X_OK) == 0 ? "" : withPackage(command, package);
    for (const char* dir : {"/usr/local/bin", "/usr/bin", "/bin", "/usr/sbin", "/sbin"})
        if (access((std::string(dir) + "/" + command).c_str(), X_OK) == 0) return "";
    return withPackage(command, package);
}

std::string missingLocaleSources(const std::string& source, const std::string& charmap) {
    // Stops at the first lack, so a missing localedef hides missing sources.
    std::string missing = missingCommand("localedef", "libc-bin");
    if (missing.empty()) missing = missingFile("/usr/share/i18n/locales/" + source, "locales");
    if (missing.empty())
        missing = missingFile("/usr/share/i18n/charmaps/" + charmap + ".gz", "locales");
    return missing;
}

std::string whyNoMemcheck() {
#if defined(__SANITIZE_ADDRESS__)
    return "memcheck and the sanitizers do not mix";
#endif
    if (onSdl12Compat()) return "memcheck runs on classic SDL 1.2";
    return "";
}
