// Fontconfig keeps its font sets and character maps as offsets from their blocks, so
// the leak checker of sanitizer builds cannot follow them from the font map that owns
// them and reports the fonts loaded once per process as lost. Every program that
// draws text links this; a build without the leak checker never calls it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
