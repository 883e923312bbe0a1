// makenib LAYOUT OUTPUT: writes the interface file that the layout description
// describes (InterfaceLayout.h). Fails (status 1, naming the file and line) for a
// layout it cannot read, so that the build stops; the output is then left as it was.
#include "InterfaceLayout.h"
#include "NibWriter.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: makenib LAYOUT OUTPUT.nib\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "makenib: " << argv[1] << ": cannot be read\n";
        return 1;
    }
    try {
        const makenib::InterfaceLayout layout = makenib::ReadInterfaceLayout(in, argv[1]);
        std::string error;
        if (!makenib::WriteNibFile(layout, argv[2], &error)) {
            std::cerr << "makenib: " << error << "\n";
            return 1;
        }
    } catch (const makenib::LayoutError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
