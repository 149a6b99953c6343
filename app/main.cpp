// fruitroll: the game's executable. Everything it does lives in fr_app (app_main.hpp).
#include <iostream>

#include "app/app_main.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return fr::app::run_main(args, std::cout, std::cerr);
}
