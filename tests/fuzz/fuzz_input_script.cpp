// Fuzzes the headless runner's input-script reader: a script is read whole or refused with one
// message, never a crash, a hang or an unbounded expansion.

#include <cstddef>
#include <cstdint>

#include "app/input_script.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fr::fuzz::quiet_log();
    std::string error;
    (void)fr::app::parse_input_script(fr::fuzz::text(data, size), "fuzz.json", {540, 960}, error);
    return 0;
}
