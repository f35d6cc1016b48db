// qvTarvikC: the counting run without windows, for scripts and CI.
#include "cli/CommandLine.h"
#include "cli/Console.h"

using namespace kq;
using namespace kq::cli;

int main(int argc, char** argv) {
    const std::vector<Str> args = GetArguments(argc, argv);
    if (args.empty()) {
        Write(kErr, kUsage);
        return 2;
    }
    CommandLine cl;
    if (!cl.Parse(args)) {
        Write(kErr, "qvTarvikC: ");
        Write(kErr, cl.mError);
        Write(kErr, "\nTry 'qvTarvikC --help' for more information.\n");
        return 2;
    }
    if (cl.mHelp) {
        Write(kOut, kUsage);
        return 0;
    }
    // The counting run joins once the rule set and the file functions are in.
    Write(kErr, "qvTarvikC: counting is not available in this build yet\n");
    return 1;
}
