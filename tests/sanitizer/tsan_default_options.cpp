// Linked into every program of a ThreadSanitizer build (fr_test, fr_executable).
//
// The runtime asks for these options before it reads TSAN_OPTIONS, so a program started by a
// script or by hand reads the same suppressions as one started by ctest, and TSAN_OPTIONS can
// still override any of them. history_size=4 keeps enough of each thread's past for both stacks
// of a race between a test and its server thread.

extern "C" const char* __tsan_default_options() {
    return "suppressions=" FR_TSAN_SUPPRESSIONS ":history_size=4:second_deadlock_stack=1";
}
