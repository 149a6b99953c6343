// Fuzzes the JSON reader's quick path against the JSON library's own parser: whenever the quick
// path takes a text, the library must take it too and give the same document, down to each
// number's kind (unsigned, signed, double), each string's bytes and the members' order. A text the
// quick path leaves is always fine: the reader then parses it the full way.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/json_quick_reader.hpp"
#include "platform/core/json_reader.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

bool same(const fr::Json& a, const fr::Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !same(ia.value(), ib.value())) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        return std::signbit(x) == std::signbit(y) && x == y;
    }
    return a == b;
}

[[noreturn]] void fail(const char* why, std::string_view text) {
    std::fprintf(stderr, "quick JSON path: %s for the text: %.*s\n", why, static_cast<int>(text.size()),
                 text.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fr::fuzz::text(data, size);
    // A small depth limit too, so the fuzzer reaches the nesting refusal with short inputs.
    for (const int depth : {fr::k_max_json_depth, 3}) {
        const auto quick = fr::detail::parse_json_quick(text, depth);
        if (!quick) continue;
        const fr::Json library = fr::Json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (library.is_discarded()) fail("took a text the library refuses", text);
        if (!same(*quick, library)) fail("gave another document than the library", text);
        // The reader's own answer for the text must be that document as well.
        const fr::JsonRead read = fr::parse_json_text(text, "fuzz input", depth);
        if (!read.ok() || !same(read.value, library)) fail("differs from the reader's answer", text);
    }
    return 0;
}
