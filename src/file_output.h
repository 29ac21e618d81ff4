#pragma once

#include <SDL.h>

#include <sys/types.h>

#include <cstddef>
#include <string>

// A growable in-memory stream for SDL's writers: the BMP writer seeks back to
// patch its header, and SDL's file streams lose the system's error text.
struct MemoryFile {
    Uint8* bytes = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    size_t position = 0;
    bool outOfMemory = false;
    MemoryFile() = default;
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile();
    // Appends at the position, growing the buffer; false when memory runs out.
    bool write(const void* data, size_t length);
};

// Writes bytes to a new hidden file beside path and renames it over path: a
// link of that name is replaced, never followed, and a failed write leaves the
// old file as it was. With stopOnInterruption, a signal that has arrived by
// the time the bytes are written abandons the file (EINTR). Returns 0 or the
// system's error number; when the temporary file cannot be removed after a
// failure, notRemoved gets its name and the reason. The file replaced keeps
// the old one's mode, owner and group where the run may set them; where it
// was written without the owner or group, notKept (when given) says which.
struct NotKept {
    std::string what;  // "group root", "owner daemon", "owner daemon and group root"
    std::string why;   // the system's reason
};
int replaceFile(const std::string& path, const Uint8* bytes, size_t length, mode_t mode,
                std::string& notRemoved, bool stopOnInterruption = false,
                NotKept* notKept = nullptr);

// Writes an encoded file through replaceFile, or, when the encoding failed
// (encoded false), only reports it; reports each failure with the path and its
// reason, and a temporary file left behind; with sayNotKept, warns of an owner
// or group it could not keep. True when written.
bool writeEncodedFile(const std::string& path, bool encoded, const std::string& encodeReason,
                      const MemoryFile& file, mode_t mode, bool stopOnInterruption,
                      bool sayNotKept = false);

// Says that path was not written, and why.
void reportNotWritten(const std::string& path, const std::string& reason);

// The mode a file created with 0666 gets under the current umask.
mode_t creationMode();
