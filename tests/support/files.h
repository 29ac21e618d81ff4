#pragma once

// Files and directories of the tests' own.
#include <string>
#include <vector>

// A fresh directory under /tmp, removed with everything in it at the end of its scope.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// A small file system of the test's own (tmpfs, which needs root), mounted for
// its lifetime.
class SmallFileSystem {
  public:
    explicit SmallFileSystem(const std::string& size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    const TempDir& dir() const { return dir_; }

  private:
    TempDir dir_;
    bool mounted_ = false;
    std::string error_;
};

std::string readFile(const std::string& path);
std::vector<std::string> readLines(const std::string& path);
// text's lines, each without its newline.
std::vector<std::string> linesOf(const std::string& text);
void writeFile(const std::string& path, const std::string& bytes);
// Sorted names of the entries of a directory.
std::vector<std::string> listDir(const std::string& dir);
