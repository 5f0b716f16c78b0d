// The fault programs fork two children for each of thousands of trials, and fork copies the
// page tables of everything AddressSanitizer keeps mapped: most of it the quarantine of
// freed blocks (256 MB by default). A small one still finds a use after free of what was
// freed lately and halves the sweeps' system time; the rest of the suite keeps the default,
// and ASAN_OPTIONS, read after this, still decides.

extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}
