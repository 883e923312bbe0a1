// Fontconfig keeps its font sets and character maps as offsets from their blocks, so
// the leak checker of sanitizer builds cannot follow them from the font map that owns
// them and reports the fonts loaded once per process as lost. The checker asks the
// program itself for its suppressions, so each test program that draws text compiles
// this file in (TK_APPKIT_LEAK_CHECK_SUPPRESSIONS); a build without the checker never
// calls it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// Pango starts fontconfig on a thread of its own and hands the configuration over
// through glib's locks, which ThreadSanitizer does not see (neither library is built
// with it): reads of that configuration on the drawing thread look like races. The
// same programs compile this in, so ThreadSanitizer builds ask for it too.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libfontconfig.so\n";
}
