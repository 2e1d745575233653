// list_input_files: the eleven input file names, one a line, in the order a run reads them, for
// the scripts that need them (bench/run.sh, fuzz/make-corpus.sh). With --solution or --instance,
// only the files of that side.
#include <iostream>
#include <string>

#include "text/InputFiles.h"

int main(int argc, char** argv) {
    const std::string side = argc > 1 ? argv[1] : "";
    if (argc > 2 || (side != "" && side != "--solution" && side != "--instance")) {
        std::cerr << "usage: list_input_files [--solution | --instance]\n";
        return 2;
    }
    for (const ZORLAN::InputFileEntry& entry : ZORLAN::kInputFiles) {
        if ((side == "--solution" && !entry.solution) || (side == "--instance" && entry.solution)) {
            continue;
        }
        std::cout << entry.name.substr(1) << '\n'; // without the leading "/"
    }
    return 0;
}
