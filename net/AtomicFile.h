#pragma once
// Whole-or-nothing file writes: the content goes to a temporary file beside the
// target, is flushed to disk, and replaces the target by rename.

#include <string>
#include <string_view>

namespace kelvo {

// False (with the reason logged) when any step fails; the old file is then
// untouched and the temporary file removed.
bool AtomicWriteFile(const std::string& path, std::string_view content);

// False when the file cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);

}  // namespace kelvo
