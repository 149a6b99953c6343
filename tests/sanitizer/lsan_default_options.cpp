// Linked into the programs that run outside CTest in sanitizer builds (the benchmarks, the game).
//
// The GL test suites get their leak suppressions from CTest (LSAN_OPTIONS); a benchmark or the
// game started by hand would get none, and every run would end in a report of Mesa's own
// allocations. LeakSanitizer reads these options before LSAN_OPTIONS (which still wins when set),
// so such a run keeps the leak check with the same one suppression file
// (tests/sanitizer/lsan.supp, FR_LSAN_SUPPRESSIONS) and does not list what it suppressed. The file
// names outside libraries only: a leak of ours is reported as ever.

extern "C" const char* __lsan_default_options();

extern "C" const char* __lsan_default_options() {
    return "suppressions='" FR_LSAN_SUPPRESSIONS "':print_suppressions=0";
}
