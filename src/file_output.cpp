#include "file_output.h"

#include "interruption.h"
#include "shutdown.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

MemoryFile::~MemoryFile() { std::free(bytes); }

bool MemoryFile::write(const void* data, size_t length) {
    const size_t end = position + length;
    if (end < position) return false;
    if (end > capacity) {
        size_t grown = capacity == 0 ? 4096 : capacity;
        while (grown < end) grown *= 2;
        void* moved = std::realloc(bytes, grown);
        if (moved == nullptr) return false;
        bytes = static_cast<Uint8*>(moved);
        capacity = grown;
    }
    if (position > size) std::memset(bytes + size, 0, position - size);
    std::memcpy(bytes + position, data, length);
    position = end;
    if (end > size) size = end;
    return true;
}

namespace {

bool writeAll(int fd, const Uint8* bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// The hidden name beside name: ".name.XXXXXX", the name cut where the whole
// would pass what the directory takes, so that any name it takes is written.
std::string hiddenPattern(int directory, const std::string& name) {
    const long limit = fpathconf(directory, _PC_NAME_MAX);
    const size_t longest = limit > 8 ? static_cast<size_t>(limit) : 255;
    return "." + name.substr(0, longest - 8) + ".XXXXXX";
}

// A new file of pattern's form in directory, never an existing one (O_EXCL).
int createHidden(int directory, std::string& name) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const size_t at = name.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (getentropy(random, sizeof random) != 0) return -1;
        for (size_t k = 0; k < 6; ++k) name[at + k] = kLetters[random[k] % 62];
        const int fd = openat(directory, name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

std::string userName(uid_t uid) {
    const passwd* user = getpwuid(uid);
    return user != nullptr ? user->pw_name : std::to_string(uid);
}

std::string groupName(gid_t gid) {
    const group* g = getgrgid(gid);
    return g != nullptr ? g->gr_name : std::to_string(gid);
}

// The new file gets what a regular file of that name has (mode, and owner and
// group where the run may set them, the group alone where the run belongs to
// it, as cp keeps it), else what creating it by name would give. A file system
// without modes or owners refuses these, and the file is whole anyway.
// Returns what of the owner and group was not kept ("group root"), with
// the system's reason in why; empty when nothing was lost.
std::string takeOverAttributes(int fd, int directory, const std::string& name, mode_t mode,
                               std::string& why) {
    struct stat old = {};
    if (fstatat(directory, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(old.st_mode)) {
        (void)fchmod(fd, mode);
        return "";
    }
    struct stat now = {};
    bool ownerKept = true, groupKept = true;
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        why = std::strerror(errno);
        if (fstat(fd, &now) != 0) now = old;  // cannot tell: nothing said
        ownerKept = now.st_uid == old.st_uid;
        groupKept = now.st_gid == old.st_gid || fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    }
    // After the owner: a change of owner clears the set-id bits, and each is
    // kept only with the owner or group it lends.
    const mode_t kept = 01777 | (ownerKept ? S_ISUID : 0) | (groupKept ? S_ISGID : 0);
    (void)fchmod(fd, old.st_mode & kept);
    std::string lost;
    if (!ownerKept) lost = "owner " + userName(old.st_uid);
    if (!groupKept) lost += (lost.empty() ? "group " : " and group ") + groupName(old.st_gid);
    return lost;
}

}  // namespace

int replaceFile(const std::string& path, const Uint8* bytes, size_t length, mode_t mode,
                std::string& notRemoved, bool stopOnInterruption, NotKept* notKept) {
    // Beside the file, so that the rename stays on its file system; relative
    // to its directory, so that a path as long as the system takes is written.
    const size_t slash = path.rfind('/');
    const std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = path.substr(prefix.size());
    const std::string directoryPath = prefix.empty() ? "." : prefix;
    const int directory = open(directoryPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return errno;
    std::string temporary = hiddenPattern(directory, name);
    const int fd = createHidden(directory, temporary);
    if (fd < 0) {
        const int error = errno;
        close(directory);
        return error;
    }
    std::string lostWhy;
    const std::string lost = takeOverAttributes(fd, directory, name, mode, lostWhy);
    int error = writeAll(fd, bytes, length) ? 0 : errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && stopOnInterruption && pendingInterruption() != 0) error = EINTR;
    if (error == 0 && renameat(directory, temporary.c_str(), directory, name.c_str()) != 0)
        error = errno;
    if (error != 0 && unlinkat(directory, temporary.c_str(), 0) != 0)
        notRemoved = prefix + temporary + ": " + std::strerror(errno);
    if (error == 0 && notKept != nullptr && !lost.empty()) *notKept = {lost, lostWhy};
    close(directory);
    return error;
}

bool writeEncodedFile(const std::string& path, bool encoded, const std::string& encodeReason,
                      const MemoryFile& file, mode_t mode, bool stopOnInterruption,
                      bool sayNotKept) {
    std::string reason = encoded ? "" : encodeReason, notRemoved;
    NotKept notKept;
    if (encoded) {
        const int error = replaceFile(path, file.bytes, file.size, mode, notRemoved,
                                      stopOnInterruption, sayNotKept ? &notKept : nullptr);
        if (error != 0) reason = std::strerror(error);
    }
    const bool written = encoded && reason.empty();
    if (!written) reportNotWritten(path, reason);
    if (!notRemoved.empty()) report("Couldn't remove %s\n", notRemoved.c_str());
    if (!notKept.what.empty())
        report("Warning: Couldn't keep the %s of %s: %s\n", notKept.what.c_str(), path.c_str(),
               notKept.why.c_str());
    return written;
}

void reportNotWritten(const std::string& path, const std::string& reason) {
    report("Couldn't write %s: %s\n", path.c_str(), reason.c_str());
}

mode_t creationMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
