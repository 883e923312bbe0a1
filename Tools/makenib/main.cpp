// makenib LAYOUT OUTPUT [--depfile FILE]: writes the interface file that the layout
// description describes (InterfaceLayout.h). Fails (status 1, naming the file and
// line) for a layout it cannot read, so that the build stops; the output is then left
// as it was. With --depfile it also writes which files the output was made from (the
// layout and every file it includes), in the form the build tools read.
#include "InterfaceLayout.h"
#include "NibWriter.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A path as a make-style dependency file writes it: spaces escaped.
std::string DependencyPath(const std::string& path)
{
    std::string escaped;
    for (char c : path) {
        if (c == ' ' || c == '#') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

int main(int argc, char** argv)
{
    const bool withDepfile = argc == 5 && std::string(argv[3]) == "--depfile";
    if (argc != 3 && !withDepfile) {
        std::cerr << "usage: makenib LAYOUT OUTPUT.nib [--depfile FILE]\n";
        return 2;
    }
    try {
        std::vector<std::string> included;
        const makenib::InterfaceLayout layout = makenib::ReadInterfaceLayoutFile(argv[1], &included);
        std::string error;
        if (!makenib::WriteNibFile(layout, argv[2], &error)) {
            std::cerr << "makenib: " << error << "\n";
            return 1;
        }
        if (withDepfile) {
            std::ofstream depfile(argv[4]);
            depfile << DependencyPath(argv[2]) << ":";
            depfile << " " << DependencyPath(argv[1]);
            for (const std::string& file : included) depfile << " \\\n  " << DependencyPath(file);
            depfile << "\n";
            if (!depfile) {
                std::cerr << "makenib: " << argv[4] << ": cannot be written\n";
                return 1;
            }
        }
    } catch (const makenib::LayoutError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
