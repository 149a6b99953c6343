// Linked into every test executable: the process gets a temporary folder of its own.
//
// The suites keep their scratch files in folders named after the test (fr_playthrough,
// fr_levels_<test>, …) under the system's temporary folder. Several checkouts run their suites on
// this machine at once, and ctest runs the tests of one fixture side by side in separate
// processes, so a fixed name under /tmp is shared: one run's clean-up deletes another's store in
// the middle of a level. Pointing TMPDIR (std::filesystem::temp_directory_path) and TEST_TMPDIR
// (::testing::TempDir) at a folder made for this process keeps every run's files apart. The
// folder is removed when the process exits (by the process that made it, not a forked child).

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PrivateTempDir {
  public:
    PrivateTempDir() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string name = (base / "fr-test-XXXXXX").string();
        if (!::mkdtemp(name.data())) return;  // the shared folder, as before
        dir_ = name;
        owner_ = ::getpid();
        ::setenv("TMPDIR", dir_.c_str(), 1);
        ::setenv("TEST_TMPDIR", (dir_ + "/").c_str(), 1);
    }
    ~PrivateTempDir() {
        if (dir_.empty() || ::getpid() != owner_) return;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;

  private:
    std::string dir_;
    pid_t owner_ = 0;
};

const PrivateTempDir private_temp_dir;

}  // namespace
