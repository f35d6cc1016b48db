#ifndef KQ_ENGINE_COUNTINGPOOL_H
#define KQ_ENGINE_COUNTINGPOOL_H

#include "core/List.h"
#include "core/Str.h"
#include "engine/FileTypeDef.h"
#include "engine/LineCounts.h"
#include "engine/RunOutput.h"
#include "platform/File.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kq {

class LanguageDef;

// What a counting run's walk asks of the run while it lists folders ahead of
// it, on a thread of its own: every call only reads what the run set up
// before the walk began.
class WalkRules {
public:
    virtual ~WalkRules() {}
    // The first checked type that claims the file, or null.
    virtual FileTypeDef* ClaimingType(const Str& path) const = 0;
    // A report of the run, known by its path: skipped by the walk.
    virtual bool IsReportPath(const Str& path) const = 0;
    // A report of the run, known by the identity of an opened file.
    virtual bool IsReportId(const platform::FileId& id) const = 0;
    // Whether a file with this index could be a report of the run: false
    // spares asking for the file's whole identity.
    virtual bool MayBeReportIndex(uint64_t index) const { return true; }
};

// The walk of a counting run with the files counted on worker threads. One
// thread walks the folders depth-first, exactly as the one-thread walk
// visits them (a folder's files, then its subfolders), and hands each claimed
// file to the workers; the workers also list the folders ahead of it (a
// folder's subfolders as soon as it is listed, a few hundred folders ahead at
// most), and with enough of them make each file's report rows. The run takes
// the visited paths back in that order (Next, Pop) and, for a file, the
// result of its counting: its counts, what it added to its type and
// languages, its rows, and the calls it made to the run's status line,
// warnings and log, to be replayed in the order of the files. So the run's
// rows, sums, progress and messages stay those of a run on one thread. At
// most a bounded number of paths is in flight; each worker counts one file
// at a time in blocks, on its own copies of the rules.
class CountingPool {
public:
    // One pass over a folder as both walks read it: its files and its
    // subfolders (ending with the system's separator). False when the folder
    // could not be listed; an empty folder, or one gone since its parent was
    // listed, gives empty lists.
    static bool ListForWalk(const Str& folder, List<Str>& files, List<Str>& folders);

    // One call a file's counting made, to be made again by the run.
    struct FileEvent {
        enum Kind {
            kStatus,     // the status line shows text
            kRunCounts,  // the status line shows the run's counts
            kNotRead,    // the file could not be read
            kWarn        // a log line: format with the path
        };
        Kind kind;
        Str text;
        const wchar* format;
    };

    // A language's share of one file.
    struct LanguageShare {
        int index;  // in the rule set's list of languages
        LineCounts counts;
        bool used;
    };

    // One path of the walk, in walk order.
    struct Entry {
        enum Kind {
            kFolder,
            kFile,
            kReport,        // a report of the run: only asked whether to stop
            kFolderNotRead, // the folder before it could not be listed
            kListFailed     // listing the folder before it threw: failure
        };
        Kind kind = kFile;
        Str path;
        FileTypeDef* type = nullptr;  // the real type that claims a file, or null
        std::atomic<bool> done{false};  // its counting is finished
        // The result, for a claimed file:
        bool ownOutput = false;  // a report of the run after all: nothing happened
        bool rowWritten = false;
        bool unreadable = false;
        LineCounts fileCounts;  // the row's counts
        LineCounts typeCounts;  // added to the type
        bool infoKnown = false; // what the open told of the file's size and time
        platform::FileInfo info = platform::FileInfo();
        std::vector<LanguageShare> languages;
        std::vector<FileEvent> events;
        PreparedRows rows;  // the row made by the worker, when the output makes them ahead
        std::exception_ptr failure;
    };

    // Copies the rules (the file types and the languages they point to) for
    // each of `jobs` workers. fileTypes and languages are the rule set's.
    // With an output that prepares rows, each worker makes its files' rows
    // too, for the run to write in their turn.
    CountingPool(const List<FileTypeDef*>& fileTypes, const List<LanguageDef*>& languages, const WalkRules& rules,
                 int jobs, const RunOutput* rows = nullptr);
    // Stops and joins every thread.
    ~CountingPool();
    CountingPool(const CountingPool&) = delete;
    CountingPool& operator=(const CountingPool&) = delete;

    // Starts the walk of the paths (folders end with a separator), which
    // must stay as they are until the pool is destroyed.
    void Start(const List<Str>& paths);
    // The next path of the walk, waiting for it; null at the walk's end. For
    // a claimed file it waits for its counting too. It stays the next one
    // until Pop.
    Entry* Next();
    void Pop();
    // Ends the walk early: nothing more is listed or counted.
    void Stop();

    // Paths listed ahead of the run at most.
    static int MaxInFlight(int jobs);

private:
    class Worker;
    struct Listing;

    void Walk(const List<Str>& paths);
    bool WalkFolder(const Str& path, std::shared_ptr<Listing> listing, std::vector<std::unique_ptr<Entry>>& batch);
    std::unique_ptr<Entry> NewEntry(Entry::Kind kind);
    bool AskAhead(Listing& listing);
    bool Await(Listing& listing);
    void MakeListing(Listing& listing);
    void ListNow(Listing& listing);
    // False when the pool is stopping; the batch is emptied.
    bool Push(std::vector<std::unique_ptr<Entry>>& batch);
    void WalkThread(const List<Str>* paths);
    void WorkerThread(Worker* worker);
    void Join();

    const WalkRules& mRules;
    const List<FileTypeDef*>& mFileTypes;
    std::vector<std::unique_ptr<Worker>> mWorkers;
    std::vector<std::thread> mThreads;
    std::thread mWalker;

    std::mutex mLock;
    std::condition_variable mEntryReady;  // a new entry, a finished one, or the walk's end
    std::condition_variable mRoom;        // room in the queue
    std::condition_variable mJobReady;    // a job, a listing to make, or the stop
    std::condition_variable mListed;      // the listing the walk waits for is made
    std::deque<std::unique_ptr<Entry>> mEntries;
    std::deque<Entry*> mJobs;
    std::deque<std::shared_ptr<Listing>> mListJobs;
    std::vector<std::unique_ptr<Entry>> mSpent;  // done with by the run
    std::vector<std::unique_ptr<Entry>> mSpare;  // the walk's, to be used again
    size_t mMaxInFlight;
    bool mWalkDone;
    bool mStopping;
    std::atomic<bool> mRunWaiting;  // in Next
    bool mWalkerWaiting;  // for room
    int mIdleWorkers;     // waiting for a job
    const Listing* mAwaited;  // by the walk
    size_t mListedFiles;      // in listings made and not yet walked
    int mAhead;               // listings asked for and not yet walked
    int mSpinning;            // workers looking for work before they sleep
    std::atomic<int> mQueued; // jobs and listings waiting for a worker
    std::atomic<bool> mStopped;
    // The run's own: paths taken from the queue, and those done with.
    std::deque<std::unique_ptr<Entry>> mTaken;
    std::vector<std::unique_ptr<Entry>> mGiven;
};

} // namespace kq

#endif
