#ifndef KQ_TESTS_CLI_CLIPROCESS_H
#define KQ_TESTS_CLI_CLIPROCESS_H

// Runs the console counter the way a script would and collects what it
// printed and its exit status.

#include <string>
#include <vector>

namespace kqtest {

struct CliResult {
    int status = -1;
    std::string out;  // standard output, as written
    std::string err;  // standard error, as written
};

// A running counter, for tests that act while it counts.
class CliProcess {
public:
    // Starts the counter with the arguments (UTF-8); its output goes to files
    // in `scratch`, a folder that must exist. With a file size limit (POSIX
    // only) no file it writes can grow beyond that many bytes.
    CliProcess(const std::vector<std::string>& args, const std::string& scratch, long long fileSizeLimit = -1);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    bool Started() const { return mStarted; }
    // What the counter wrote to standard error so far.
    std::string ErrSoFar() const;
    // Asks it to stop as Ctrl+C would (SIGINT).
    void Interrupt();
    // Waits for the end.
    CliResult Wait();

private:
    std::string mOutPath;
    std::string mErrPath;
    bool mStarted;
    long long mPid;
    void* mHandle;
};

// The counter program the next processes run (empty: the one built with the
// tests), and the one in use.
void UseCliProgram(const std::string& exe);
std::string CliProgram();

CliResult RunCli(const std::vector<std::string>& args, const std::string& scratch, long long fileSizeLimit = -1);

// The whole file as bytes ("" when it cannot be read).
std::string ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Makes the folder and the folders leading to it.
bool MakeFolders(const std::string& path);

// A new empty folder for one test (ends with the system's separator), and
// its removal.
std::string MakeScratchFolder(const char* name);
void RemoveFolder(const std::string& path);
// The system's separator.
char Separator();

// Sets (or with null removes) a variable of this process's environment,
// which the counters started afterwards inherit.
void SetEnvironment(const char* name, const char* value);

// Sets the file's last-write time to the given local time.
bool SetLocalFileTime(const std::string& path, int year, int month, int day, int hour, int minute);

} // namespace kqtest

#endif
