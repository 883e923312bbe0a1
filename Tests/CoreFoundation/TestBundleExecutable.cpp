// The executable of the test bundle that the bundle tests lay out: a plain shared
// object with one function and one variable to look up by name.
extern "C" {
__attribute__((visibility("default"))) int TkTestBundleAnswer() {
    return 42;
}
__attribute__((visibility("default"))) int gTkTestBundleValue = 7;
}
