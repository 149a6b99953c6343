#pragma once
// Small helpers shared by the fuzz targets (tests/fuzz): the input as text, and a log that prints
// nothing (a fuzzer runs millions of inputs; the lines would drown its own output).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.hpp"

namespace fr::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void quiet_log() {
    static const bool once = [] {
        log::set_stdout_enabled(false);
        return true;
    }();
    (void)once;
}

}  // namespace fr::fuzz
