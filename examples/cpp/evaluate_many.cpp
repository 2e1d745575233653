// Loads an instance once and prices the solution of every directory named after it, printing
// each solution's total as the checker computes it:
//
//     evaluate_many INSTANCE_DIR SOLUTION_DIR...
//
// The nine instance files are read once; each solution's two files are read onto a copy of them.

#include <iomanip>
#include <iostream>

#include "domain/CostModel.h"
#include "evaluate/Instance.h"
#include "text/Diagnostics.h"
#include "text/InputError.h"

int main(int argc, char** argv) {
    using namespace ZORLAN;
    if (argc < 3) {
        std::cerr << "usage: evaluate_many INSTANCE_DIR SOLUTION_DIR...\n";
        return 2;
    }
    const InstanceLoad instance = loadInstance(argv[1]);
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        try {
            // What the checker would print besides its report ("Error ..." lines, delay traces) is
            // kept here, not printed.
            CollectingDiagnosticSink said;
            const Instance run = loadSolution(instance, argv[i], said);
            const CostReport costs = evaluateCosts(run, said);
            std::cout << argv[i] << ": " << std::fixed << std::setprecision(2) << costs.total() << " ("
                      << said.records.size() << " diagnostics)\n";
        } catch (const InputError& error) {
            std::cerr << error.what() << '\n'; // names the file, the line and the text
            status = 1;
        }
    }
    return status;
}
