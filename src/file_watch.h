#pragma once

// -watch: the font file's directory watched with inotify for the file's name
// (a write closed, a file renamed onto it, created or removed), and where the
// path is a link, the directory of the file it leads to, so that a window's
// wait wakes only when something of it changes.
#include <string>

// Starts watching path, once a run; false (said) where inotify refuses.
bool watchFontFile(const char* path);

// The watch's descriptor for a wait's poll(), or -1 without a watch.
int fontWatchFd();

// Reads what the watch has: true where any of it was of the file's name, or
// a watched directory went or came back.
bool fontFileTouched();

// Whether a watched directory went away: its name is looked for again at
// each fontFileTouched(), which a wait must then call now and then.
bool fontWatchLost();

// How often a wait looks for a directory that went away.
constexpr int kLostWatchMs = 500;

// The font file's revision as -info prints it, or "none" where it has none or
// does not open; and whether it opens, with FreeType and the font library at
// size, face index: why not where it does not (empty where it is not there).
std::string revisionOf(const char* path, long index);
bool fontFileOpens(const char* path, long index, int size, std::string& why);

// How long a file must stay unchanged before it is read again: a write settles.
constexpr int kSettleWriteMs = 300;
