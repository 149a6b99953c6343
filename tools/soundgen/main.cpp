// fruitroll-soundgen: writes the game's sounds.
//
//   fruitroll-soundgen [--out DIR] [NAME...]   write DIR/<Name>.wav (default assets/sounds), all or the named
//   fruitroll-soundgen --list                  the sounds and what they are for
// Exit status 0, or 2 for an unknown name or option or a file that cannot be written.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/soundgen/recipes.hpp"

using namespace fr::soundgen;

int main(int argc, char** argv) {
    std::filesystem::path out = "assets/sounds";
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--list") {
            for (const Recipe& r : recipes())
                std::cout << r.name << (r.loop ? " (loops)" : "") << ": " << r.description << '\n';
            return 0;
        }
        if (a == "--out") {
            if (i + 1 >= argc) {
                std::cerr << "fruitroll-soundgen: --out needs a folder\n";
                return 2;
            }
            out = argv[++i];
        } else if (a.rfind("--", 0) == 0) {
            std::cerr << "fruitroll-soundgen: unknown option " << a << " (options: --out DIR, --list)\n";
            return 2;
        } else {
            if (!find_recipe(a)) {
                std::cerr << "fruitroll-soundgen: no sound named " << a << " (see --list)\n";
                return 2;
            }
            names.push_back(a);
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (const Recipe& r : recipes()) {
        if (!names.empty() && std::find(names.begin(), names.end(), r.name) == names.end()) continue;
        const Buffer b = r.make();
        const std::vector<std::uint8_t> bytes = to_wav(b);
        const std::filesystem::path file = out / (r.name + ".wav");
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        if (!f.write(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size()))) {
            std::cerr << "fruitroll-soundgen: cannot write " << file.string() << '\n';
            return 2;
        }
        std::cout << file.string() << ": " << b.seconds() << " s" << (r.loop ? ", loops" : "") << '\n';
    }
    return 0;
}
