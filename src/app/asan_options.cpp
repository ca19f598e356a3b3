// Under AddressSanitizer, also a local used after its function returned is an
// error: a listener that outlives what it captured writes into another frame.
#ifdef __SANITIZE_ADDRESS__
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=1"; }
#endif
