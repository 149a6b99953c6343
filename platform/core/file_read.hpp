#pragma once
// Reading whole input files with bounds: scenes, input scripts, settings, clips, materials and the
// assets the engine loads into memory (sounds, fonts, textures).
//
// Only regular files are read: a directory, a FIFO, a device such as /dev/zero or a socket is
// refused before any byte is read, so an input can neither block the run nor fill the memory.
// Files above the stated limit are refused with a message naming it. Messages read
// "PATH: reason" ("PATH: is not a regular file (a FIFO)", "PATH: is larger than the 64 MiB limit
// for input files (70000000 bytes)", "PATH: cannot open: No such file or directory").

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace fr {

/// The largest input file the engine reads (scenes, scripts, settings, assets): 64 MiB.
constexpr std::uintmax_t k_max_input_file_bytes = 64u * 1024u * 1024u;

/// "64 MiB" style text of a byte limit, for messages.
std::string byte_limit_text(std::uintmax_t bytes);

/// Checks that `path` names a regular file of at most `max_bytes` bytes; false with `error`
/// ("PATH: reason") otherwise. For readers that open the file themselves (image decoders).
bool check_input_file(const std::filesystem::path& path, std::string& error,
                      std::uintmax_t max_bytes = k_max_input_file_bytes);

/// The whole content of a regular file of at most `max_bytes` bytes, or nullopt with `error`
/// ("PATH: reason"). A file that grows past the limit while it is read is refused as well.
/// `missing`, when given, is set to whether the file does not exist (the error is set too).
std::optional<std::string> read_input_file(const std::filesystem::path& path, std::string& error,
                                           std::uintmax_t max_bytes = k_max_input_file_bytes,
                                           bool* missing = nullptr);

}  // namespace fr
