// Linked into test programs that open a GL context: Mesa's driver keeps allocations until
// exit that LeakSanitizer would report, so leak checking is off in these processes.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
