// A host that brings its loading threads to the moment its argument names and returns from
// main there: the process's exit ends them, and a plug-in then asks for the file as it is
// detached.
extern "C" __declspec(dllimport) int ReachMoment(const char* row);

int main(int argc, char** argv)
{
    return argc == 2 ? ReachMoment(argv[1]) : 2;
}
