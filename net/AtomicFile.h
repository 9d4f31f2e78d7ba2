#pragma once
// Whole-or-nothing file writes: the content goes to a temporary file beside the
// target, is flushed to disk, and replaces the target by rename.

#include <string>
#include <string_view>

namespace kelvo {

// Everything the client writes belongs to the signed-in user (credentials,
// queued answers, downloaded copies): readable by them alone unless a caller
// says otherwise.
inline constexpr unsigned kPrivateFileMode = 0600;

// False (with the reason logged) when any step fails; the old file is then
// untouched and the temporary file removed. The new file has exactly `mode`,
// whatever an older file or the process's umask had.
bool AtomicWriteFile(const std::string& path, std::string_view content,
                     unsigned mode = kPrivateFileMode);

// False when the file cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);

}  // namespace kelvo
