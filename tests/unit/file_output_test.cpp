/*
 * Exercises replaceFile against a real temporary directory, and MemoryFile on its own in memory.
 * Each replaceFile test writes the same five bytes through the fixture, then inspects contents,
 * modes and the directory's full listing, so that a leftover working file shows up as an extra
 * name. The fixture makes a fresh directory for each test, which lets the listings be compared
 * exactly.
 */
#include "file_output.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A directory of the test's own, removed with what it holds.
class ReplaceFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp fills in the X's inside the string's own buffer, so pattern holds the real path
        // afterwards.
        std::string pattern = (fs::temp_directory_path() / "fontglance-unit-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string at(const std::string& name) const { return dir_ + "/" + name; }

    // replaceFile of "bytes" at path; the name left behind, if any, in notRemoved_.
    int replace(const std::string& path, mode_t mode = 0640) {
        static const Uint8 bytes[] = {'b', 'y', 't', 'e', 's'};
        return replaceFile(path, bytes, sizeof bytes, mode, notRemoved_);
    }

    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Hidden files are listed too, which is what exposes leftovers. Sorting is needed because
    // directory_iterator promises no order.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(dir_))
            all.push_back(entry.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    }

    std::string dir_;
    std::string notRemoved_;
};

// lstat rather than stat, so a symbolic link is reported as a link and not as its target. 0 means
// that the path couldn't be examined.
mode_t modeOf(const std::string& path) {
    struct stat st = {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST_F(ReplaceFile, NewFileGetsTheModeGivenAndNothingBeside) {
    EXPECT_EQ(replace(at("new.png"), 0640), 0);
    EXPECT_EQ(contents(at("new.png")), "bytes");
    EXPECT_EQ(modeOf(at("new.png")) & 07777, 0640u);
    EXPECT_EQ(names(), std::vector<std::string>{"new.png"});
    EXPECT_EQ(notRemoved_, "");
}

TEST_F(ReplaceFile, RegularFileKeepsItsModeAndALinkIsReplacedNotFollowed) {
    // The temporary stream closes at the end of the statement, so the content is on file before
    // the next step.
    std::ofstream(at("old.png")) << "old";
    // 0604 differs from the 0640 passed to replace, so a mode that was kept can be told from one
    // newly given.
    ASSERT_EQ(chmod(at("old.png").c_str(), 0604), 0);
    std::ofstream(at("precious")) << "precious";
    // The relative target is resolved from the link's own directory, so it names the file made
    // just above.
    ASSERT_EQ(symlink("precious", at("link.png").c_str()), 0);
    EXPECT_EQ(replace(at("old.png"), 0640), 0);
    EXPECT_EQ(replace(at("link.png"), 0640), 0);
    EXPECT_EQ(modeOf(at("old.png")) & 07777, 0604u);
    EXPECT_TRUE(S_ISREG(modeOf(at("link.png"))));
    EXPECT_EQ(modeOf(at("link.png")) & 07777, 0640u);  // a new file's mode: the link had none
    EXPECT_EQ(contents(at("link.png")), "bytes");
    EXPECT_EQ(contents(at("precious")), "precious");
}

// The system's error numbers come back as they are, with no hidden file left.
TEST_F(ReplaceFile, FailuresReturnTheSystemsErrorNumber) {
    ASSERT_EQ(mkdir(at("dir.png").c_str(), 0755), 0);
    struct Case {
        std::string path;
        int error;
    };
    // A missing parent, a directory as target, a name one byte past the usual 255, and a path too
    // long as a whole.
    for (const Case& c : {Case{at("missing/x.png"), ENOENT}, Case{at("dir.png"), EISDIR},
                          Case{at(std::string(256, 'n')), ENAMETOOLONG},
                          Case{at("dir.png/") + std::string(4096, 'p'), ENAMETOOLONG}}) {
        SCOPED_TRACE(c.path.substr(0, 80));
        EXPECT_EQ(replace(c.path), c.error);
    }
    // Only the directory made at the start remains: the missing parent wasn't created, and nothing
    // was left inside dir.png either.
    EXPECT_EQ(names(), std::vector<std::string>{"dir.png"});
    EXPECT_EQ(fs::is_empty(at("dir.png")), true);
    EXPECT_EQ(notRemoved_, "");
}

// Any name the directory takes: its hidden file's name is cut, not the target's.
TEST_F(ReplaceFile, NamesAsLongAsTheDirectoryTakes) {
    for (const size_t length : {247u, 248u, 255u}) {
        SCOPED_TRACE(length);
        // The letter varies with the length (247 gives n, 248 o, 255 v), so the names differ in
        // more than their length.
        const std::string name(length, 'a' + static_cast<char>(length % 26));
        EXPECT_EQ(replace(at(name)), 0);
        EXPECT_EQ(contents(at(name)), "bytes");
    }
    // Three targets and three entries: no working file stayed behind.
    EXPECT_EQ(names().size(), 3u);
}

TEST(MemoryFile, GrowsAndPatchesWhereItsPositionIs) {
    MemoryFile file;
    std::string big(10000, 'x');
    // One write far larger than a small buffer, so capacity must reach the full size in a single
    // call.
    ASSERT_TRUE(file.write(big.data(), big.size()));
    EXPECT_EQ(file.size, 10000u);
    EXPECT_GE(file.capacity, 10000u);
    // Writing inside the existing bytes overwrites them and leaves the size alone.
    file.position = 2;  // as the BMP writer seeks back to its header
    ASSERT_TRUE(file.write("AB", 2));
    EXPECT_EQ(file.size, 10000u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(file.bytes), 5), "xxABx");
    // Bytes 10000 to 10003 become the gap and C lands at 10004, making the size 10005.
    file.position = 10004;  // past the end: the gap is zeros
    ASSERT_TRUE(file.write("C", 1));
    EXPECT_EQ(file.size, 10005u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(file.bytes) + 10000, 5),
              std::string(4, '\0') + "C");
}

}  // namespace
