// Sanitizer defaults of every fuzz target; ASAN_OPTIONS and UBSAN_OPTIONS still override them.
//
// AddressSanitizer keeps freed memory out of use for a while (256 MiB of it by default) to catch uses
// after free; meanwhile every allocation takes fresh pages, and the readers under fuzzing (Qt
// widgets, SQLite, the parameter tables) allocate a lot per input. A few MiB still catch a use of
// what the same input freed, and let the memory be reused: the slowest targets run several times as
// fast. Undefined behaviour ends the run with a stack, so that it counts as a finding.

extern "C" const char *__asan_default_options();
extern "C" const char *__ubsan_default_options();

extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=4";
}

extern "C" const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
