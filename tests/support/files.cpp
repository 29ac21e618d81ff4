/*
 * Gives tests scratch directories, small mounts, whole-file reads and writes, and sorted listings.
 * A mount sits on a TempDir member, so it is unmounted in the destructor's body before that member
 * removes the directory. The read and list helpers return empty results for what they cannot open,
 * so a caller that must tell "missing" from "empty" has to check separately.
 */
#include "files.h"

#include "processes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

SmallFileSystem::SmallFileSystem(const std::string& size) {
    const RunResult r = runCommand(
        {"/bin/mount", "-t", "tmpfs", "-o", "size=" + size, "fontglance-test", dir_.path()});
    // A failed mount does not throw: the test reads mounted() and error() and decides.
    mounted_ = r.status == 0;
    error_ = r.err;
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) runCommand({"/bin/umount", dir_.path()});
}

TempDir::TempDir() : path_("/tmp/fontglance-test-XXXXXX") {
    // mkdtemp replaces the X's in place, so path_ then holds the real name.
    if (mkdtemp(path_.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> readLines(const std::string& path) { return linesOf(readFile(path)); }

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // "a\n\nb\n" gives "a", "" and "b": the final newline adds no empty line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}
