/*
 * Keeps descriptors 0 to 2 occupied and turns lost output into a failed run. guardStandardStreams
 * records whether standard output was closed, and the printing functions consult that record
 * before they write. Because stdio may buffer a line, a write error can first appear at the flush.
 */
#include "standard_streams.h"

#include "shutdown.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Descriptor 1 then leads to /dev/null, where writes succeed, so without this flag the loss would
// go unnoticed.
bool stdoutClosedAtStart = false;

[[noreturn]] void reportLineLost(int error) {
    fail(kStatusFailed, "Couldn't write report line: %s\n", std::strerror(error));
}

}  // namespace

void guardStandardStreams() {
    // Upward order matters: with 0 and 1 both closed, 0 is filled before 1 is tried.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == 1) stdoutClosedAtStart = true;
        // open returns the lowest free descriptor, which is fd itself here.
        const int opened = open("/dev/null", O_RDWR);
        if (opened != fd && opened >= 0) close(opened);
    }
}

void printReportLine(int fontHeight, int textHeight) {
    if (stdoutClosedAtStart) reportLineLost(EBADF);
    if (std::printf("Font is generally %d big, and string is %d big\n", fontHeight, textHeight) < 0)
        reportLineLost(errno);
}

void printReportText(const std::string& line) {
    if (stdoutClosedAtStart) reportLineLost(EBADF);
    if (std::fputs(line.c_str(), stdout) < 0) reportLineLost(errno);
}

void flushReportLine() {
    if (std::fflush(stdout) != 0) reportLineLost(errno);
}

int printToStandardOutput(const std::string& text) {
    int error = stdoutClosedAtStart ? EBADF : 0;
    if (error == 0 && (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0))
        error = errno;
    if (error == 0) return kStatusOk;
    report("Couldn't write to standard output: %s\n", std::strerror(error));
    return kStatusFailed;
}
