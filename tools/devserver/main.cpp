// fruitroll-devserver: runs DevServer from the command line until SIGINT or SIGTERM.
//
// stdout carries only accepted tracking documents, one JSON line each, flushed at once, so it can
// be piped into jq or a file; everything else (start-up notice, rejections, warnings) goes to
// stderr. The signing key comes from the environment and is never printed.

#include "tools/devserver/dev_server.hpp"
#include "tools/devserver/options.hpp"

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

bool is_ascii(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool is_loopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace fr::devserver;
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    const ParsedOptions parsed = parse_options(args);
    if (!parsed.error.empty()) {
        std::cerr << "fruitroll-devserver: " << parsed.error << "\n\n" << usage();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << usage();
        return 0;
    }
    const Options& o = parsed.options;

    const char* key = std::getenv(o.key_env.c_str());
    if (key == nullptr || *key == '\0') {
        std::cerr << "fruitroll-devserver: environment variable " << o.key_env
                  << " is not set or empty; it must hold the tracking signing key\n";
        return 2;
    }
    const std::string key_text(key);
    if (key_text.size() != 16 || !is_ascii(key_text)) {
        std::cerr << "fruitroll-devserver: warning: the key in " << o.key_env << " is " << key_text.size()
                  << " bytes" << (is_ascii(key_text) ? "" : " with non-ASCII characters")
                  << "; the game's key is 16 ASCII characters\n";
    }
    if (!is_loopback(o.host)) {
        std::cerr << "fruitroll-devserver: warning: listening on " << o.host
                  << " makes the server reachable from other machines\n";
    }

    // Block the stop signals before any thread exists, so every thread inherits the mask and only
    // sigwait below receives them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    DevServerConfig config;
    config.host = o.host;
    config.port = o.port;
    config.country = o.country;
    config.region = o.region;
    config.key = key_text;
    DevServer server(
        config, [](const std::string& line) { std::cout << line << std::endl; },
        [](const std::string& line) { std::cerr << "fruitroll-devserver: " << line << std::endl; });

    std::string error;
    if (!server.bind(&error)) {
        std::cerr << "fruitroll-devserver: " << error << "\n";
        return 1;
    }
    const std::string shown_host = o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host;
    std::cerr << "fruitroll-devserver: listening on http://" << shown_host << ":" << server.port()
              << " (GET /json answers " << (o.country.empty() ? "no country" : o.country) << "/" << o.region
              << "; POST /v1/tracking checks signatures with the key in " << o.key_env << ")" << std::endl;

    bool served_ok = true;
    const pthread_t main_thread = pthread_self();
    std::thread serving([&] {
        served_ok = server.run();
        pthread_kill(main_thread, SIGTERM);  // wake sigwait if serving ended on its own
    });
    int received = 0;
    sigwait(&stop_signals, &received);
    server.stop();
    serving.join();
    if (!served_ok) {
        std::cerr << "fruitroll-devserver: serving failed\n";
        return 1;
    }
    std::cerr << "fruitroll-devserver: stopped\n";
    return 0;
}
