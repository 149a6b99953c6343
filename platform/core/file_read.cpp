/*
 * Reads whole input files into memory, accepting only regular files up to a size limit.
 * check_input_file judges a path without opening it, while read_input_file opens the file and
 * repeats the checks on the descriptor before reading. Both report failure through error, which is
 * left alone on success.
 */
#include "platform/core/file_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fr {
namespace {

std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// A size within the limit, such as 0, selects the "it grew while read" wording; the read loop uses
// this when the final size is unknown.
std::string too_large(const std::filesystem::path& path, std::uintmax_t max_bytes, std::uintmax_t size) {
    return path.string() + ": is larger than the " + byte_limit_text(max_bytes) + " limit for input files (" +
           (size > max_bytes ? std::to_string(size) + " bytes" : "it grew while read") + ")";
}

/// Closes the descriptor on every way out.
class Fd {
  public:
    // Takes ownership of fd. A negative value from a failed open is allowed and is never closed.
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice, and by then its number might belong to another
    // file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

// Uses a larger unit only when the division is exact, so the limit is never rounded: 65536 gives
// "64 KiB", but 1536 gives "1536 bytes".
std::string byte_limit_text(std::uintmax_t bytes) {
    constexpr std::uintmax_t k_mib = 1024u * 1024u, k_kib = 1024u;
    if (bytes >= k_mib && bytes % k_mib == 0) return std::to_string(bytes / k_mib) + " MiB";
    if (bytes >= k_kib && bytes % k_kib == 0) return std::to_string(bytes / k_kib) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// The answer holds only for the moment of the call, since the path may change before it is opened.
bool check_input_file(const std::filesystem::path& path, std::string& error, std::uintmax_t max_bytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = path.string() + ": cannot open: " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path.string() + ": is not a regular file (" + kind_of(st.st_mode) + ")";
        return false;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
        error = too_large(path, max_bytes, static_cast<std::uintmax_t>(st.st_size));
        return false;
    }
    return true;
}

std::optional<std::string> read_input_file(const std::filesystem::path& path, std::string& error,
                                           std::uintmax_t max_bytes, bool* missing) {
    if (missing) *missing = false;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer before the kind
    // check below could refuse it. Reads from a regular file ignore the flag.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        // Only ENOENT counts as missing, so a caller can treat an absent file apart from one that
        // exists but cannot be opened.
        if (missing && errno == ENOENT) *missing = true;
        error = path.string() + ": cannot open: " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the one that is read.
    if (::fstat(fd.get(), &st) != 0) {
        error = path.string() + ": cannot read: " + std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path.string() + ": is not a regular file (" + kind_of(st.st_mode) + ")";
        return std::nullopt;
    }
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > max_bytes) {
        error = too_large(path, max_bytes, size);
        return std::nullopt;
    }
    std::string text;
    // Comes after the limit check, so the reservation never exceeds max_bytes.
    text.reserve(static_cast<std::size_t>(size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data arrived; it is simply tried again.
            if (errno == EINTR) continue;
            error = path.string() + ": cannot read: " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        // The size from fstat may be out of date, so the limit is tested again before each append.
        // With a limit of 100, 90 bytes held and 20 more read, the file is refused.
        if (text.size() + static_cast<std::size_t>(n) > max_bytes) {
            error = too_large(path, max_bytes, 0);
            return std::nullopt;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace fr
