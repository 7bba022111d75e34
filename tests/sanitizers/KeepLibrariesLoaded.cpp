// Linked into every executable of the sanitizer build (VECTRIS_SANITIZE). Libraries that are unloaded
// before the process ends, such as Mesa's GL driver that Qt loads for a window, leave what they leaked
// without a name, and LeakSanitizer could then only be quietened by hiding unnamed leaks, ours among
// them. Keeping every library loaded lets tests/sanitizers/lsan.supp name the library instead.
extern "C" int dlclose(void*)
{
    return 0;
}
