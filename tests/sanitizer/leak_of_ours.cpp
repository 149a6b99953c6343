// A program that leaks on purpose, built with the sanitizer programs' leak options
// (lsan_default_options.cpp): its leak must still be reported, so the suppressions hide only the
// GL driver stack's memory, never ours.

static char* volatile g_leaked = nullptr;

int main() {
    g_leaked = new char[48];
    g_leaked[0] = 1;
    g_leaked = nullptr;  // the last pointer to it is gone
    return 0;
}
