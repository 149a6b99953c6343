// Linked into the suites that create GL contexts, in sanitizer builds only.
//
// Mesa loads its drivers with dlopen and unloads them when the last context goes. LeakSanitizer
// runs at exit, after that, so the drivers' own allocations (strings and tables they keep for the
// process's life) show up from "<unknown module>" and no suppression can name them. This
// executable's dlclose() wins over libc's for every library (the executable comes first in symbol
// lookup), keeps each library mapped, and lets tests/sanitizer/lsan.supp name the drivers.

extern "C" int dlclose(void*) {
    return 0;
}
