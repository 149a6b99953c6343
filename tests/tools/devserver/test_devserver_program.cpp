// The fruitroll-devserver executable itself: refuses to start without a key, serves with one,
// prints accepted documents on stdout as JSON lines, and stops cleanly on SIGTERM.

#include "platform/crypto/tracking_signature.hpp"
#include "platform/net/rest_client.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* k_key = "QA-key-16-chars!";

// The executable run with its stdout and stderr on pipes, read line by line.
class Program {
  public:
    Program(std::vector<std::string> args, std::vector<std::string> env) {
        int out[2] = {-1, -1};
        int err[2] = {-1, -1};
        if (::pipe(out) != 0 || ::pipe(err) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Inside the child, descriptors 1 and 2 become the write ends; the read ends are closed
        // there so that the parent is the sole reader.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<std::string> argv_text = {FR_DEVSERVER_PATH};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // These pointers reach into the strings of argv_text, which must stay unchanged until
        // posix_spawn() has returned.
        for (std::string& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        // env is the child's whole environment and nothing is inherited: a case with an empty list
        // runs without the key even when the shell running the tests has it set.
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, FR_DEVSERVER_PATH, &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        // The parent's copies of the write ends have to go as well. While one stays open, read()
        // reports no end of stream after the child exits, and line() would sit out its poll
        // timeout.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    // A test that leaves early through a failed ASSERT still ends and reaps its child here. After
    // wait_exit() the pid is already reaped and may belong to another process, so exited_ blocks
    // the kill.
    ~Program() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }
    bool started() const { return pid_ > 0; }

    /// The next line on stdout (true) or stderr (false); empty optional at end of stream. The
    /// 20 s bound only keeps a broken program from hanging the suite.
    std::optional<std::string> line(bool from_stdout) {
        std::string& buffer = from_stdout ? out_buffer_ : err_buffer_;
        const int fd = from_stdout ? out_ : err_;
        // Buffered text is served before the pipe is read again. If one read brings "a\nbc", this
        // call returns "a" and "bc" stays for the next call to complete.
        while (true) {
            if (const std::size_t nl = buffer.find('\n'); nl != std::string::npos) {
                std::string l = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                return l;
            }
            // A closed pipe wakes poll() too, and read() then returns 0. A timeout yields the same
            // empty optional as end of stream, with a partial line left in the buffer.
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20'000) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = ::read(fd, chunk, sizeof(chunk));
            if (n <= 0) {
                if (buffer.empty()) return std::nullopt;
                std::string rest;
                rest.swap(buffer);
                return rest;
            }
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    std::string rest_of_stderr() {
        std::string all;
        while (auto l = line(false)) all += *l + "\n";
        return all;
    }
    /// Sends `signal` (0: none) and returns the exit code (-1 when killed by a signal).
    int wait_exit(int signal = 0) {
        if (signal != 0) ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool exited_ = false;
    std::string out_buffer_;
    std::string err_buffer_;
};

TEST(DevServerProgram, RefusesToStartWithoutAKey) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string message;
    };
    // The third case sets the default variable but names another one with --key-env, so it shows
    // that there is no fallback to the default.
    const std::vector<Case> cases = {
        {{}, {}, "environment variable FRUITROLL_TRACKING_KEY is not set or empty"},
        {{}, {"FRUITROLL_TRACKING_KEY="}, "environment variable FRUITROLL_TRACKING_KEY is not set or empty"},
        {{"--key-env", "QA_KEY"},
         {std::string("FRUITROLL_TRACKING_KEY=") + k_key},
         "environment variable QA_KEY is not set"},
        {{"--key", k_key}, {}, "not taken from the command line"},
    };
    for (const Case& c : cases) {
        Program program(c.args, c.env);
        ASSERT_TRUE(program.started());
        // Read to end of stream first, then wait: a child blocked on a full stderr pipe would
        // otherwise not exit.
        const std::string err = program.rest_of_stderr();
        EXPECT_EQ(program.wait_exit(), 2) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(err.find(k_key), std::string::npos) << "the key was printed: " << err;
    }
}

TEST(DevServerProgram, ServesPrintsAcceptedDocumentsAndStopsOnSigterm) {
    Program program({"--port", "0", "--country", "GB", "--region", ""},
                    {std::string("FRUITROLL_TRACKING_KEY=") + k_key});
    ASSERT_TRUE(program.started());
    const std::optional<std::string> banner = program.line(false);
    ASSERT_TRUE(banner.has_value());
    const std::string marker = "listening on http://127.0.0.1:";
    const std::size_t at = banner->find(marker);
    ASSERT_NE(at, std::string::npos) << *banner;
    // Takes the digits after the marker. With the marker at 0 and 30 characters long, port 40123
    // fills positions 30 to 34, the first non-digit is at 35, and 35 - 0 - 30 gives 5 characters.
    const std::string port = banner->substr(
        at + marker.size(), banner->find_first_not_of("0123456789", at + marker.size()) - at - marker.size());
    ASSERT_FALSE(port.empty()) << *banner;
    const std::string base = "http://127.0.0.1:" + port;

    fr::net::RestClient client;
    std::vector<fr::net::Response> replies;
    const auto keep = [&replies](const fr::net::Response& r) { replies.push_back(r); };
    // Compact and in the checked member order, since the server turns the parsed document into
    // text again and the test compares that with this string.
    const std::string body =
        R"({"idfa":"","bundle_id":"com.fruitroll.game","session_id":"7","os":"Linux","build":"0.1",)"
        R"("metrics":[{"evt":"ga_user","value":"1700000000","ts":"1700000000"}]})";
    client.get(base + "/json", {}, keep);
    ASSERT_TRUE(client.poll_until_idle(300));
    client.post(base + "/v1/tracking",
                {{"Content-Type", "application/json"},
                 {"Authorization", fr::crypto::tracking_authorization(k_key, body)}},
                body, keep);
    ASSERT_TRUE(client.poll_until_idle(300));
    // No headers at all: authorization is checked before Content-Type, so this gives 401 and not
    // 415.
    client.post(base + "/v1/tracking", {}, body, keep);
    ASSERT_TRUE(client.poll_until_idle(300));

    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].body, R"({"countryCode":"GB","region":""})");
    EXPECT_EQ(replies[1].status, 200) << replies[1].body;
    EXPECT_EQ(replies[2].status, 401) << replies[2].body;

    // The accepted document arrives on stdout at once (flushed), as one line.
    EXPECT_EQ(program.line(true), body);

    // Exit code 0 shows that the program handled SIGTERM; dying from the signal would give -1.
    EXPECT_EQ(program.wait_exit(SIGTERM), 0);
    const std::string err = program.rest_of_stderr();
    EXPECT_NE(err.find("rejected POST /v1/tracking from 127.0.0.1 (401): no Authorization header"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("stopped"), std::string::npos) << err;
    EXPECT_EQ(err.find(k_key), std::string::npos) << err;
    EXPECT_EQ(program.line(true), std::nullopt) << "stdout carries only accepted documents";
}

}  // namespace
