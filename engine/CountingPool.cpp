#include "engine/CountingPool.h"

#include "engine/FileCounter.h"
#include "engine/LanguageDef.h"
#include "platform/Path.h"
#include "settings/Util.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

namespace kq {

using platform::Path;

// A per-file counter on copies of the rules: it counts one file at a time
// and writes what the file did into its entry instead of into the run.
class CountingPool::Worker : public FileCounter, private CountSink {
public:
    Worker(const List<FileTypeDef*>& fileTypes, const List<LanguageDef*>& languages, const WalkRules& rules,
           const RunOutput* rows)
        : mRules(rules), mRows(rows) {
        std::unordered_map<const LanguageDef*, int> index;
        for (int i = 0; i < languages.GetCount(); ++i) {
            const LanguageDef* lang = languages.GetAt(i);
            mLanguages.emplace_back(lang ? new LanguageDef(*lang) : nullptr);
            if (lang) index[lang] = i;
        }
        auto copyOf = [&](LanguageDef* lang) -> LanguageDef* {
            if (lang == nullptr) return nullptr;
            auto it = index.find(lang);
            return it == index.end() ? nullptr : mLanguages[size_t(it->second)].get();
        };
        for (int i = 0; i < fileTypes.GetCount(); ++i) {
            const FileTypeDef* type = fileTypes.GetAt(i);
            FileTypeDef* copy = nullptr;
            if (type) {
                copy = new FileTypeDef(*type);
                copy->mLang = copyOf(type->mLang);
                for (int k = 0; k < FileTypeDef::kInnerSlots; ++k) copy->mInnerLangs[k] = copyOf(type->mInnerLangs[k]);
            }
            mTypes.emplace_back(copy);
            mTypeList.Add(copy);
        }
        for (size_t i = 0; i < mLanguages.size(); ++i)
            if (mLanguages[i]) mIndex[mLanguages[i].get()] = int(i);
        SetFileTypes(&mTypeList);
        SetSink(this);
    }

    void Count(Entry& entry) {
        mEntry = &entry;
        ResetRunCounters();
        FileTypeDef* type = FindFileType(entry.path);
        LanguageDef* touched[1 + FileTypeDef::kInnerSlots];
        int n = 0;
        if (type) {
            type->mCounts.Reset();
            touched[n++] = type->mLang;
            for (int k = 0; k < FileTypeDef::kInnerSlots; ++k) touched[n++] = type->mInnerLangs[k];
            for (int i = 0; i < n; ++i)
                if (touched[i]) touched[i]->ResetCounts();
        }
        CountFile(entry.path);
        // without rows made here, the run's thread needs what the open told
        if (!mRows) entry.infoKnown = Util::GetNotedFile(entry.path, entry.info);
        // A report of the run found by its identity is not even claimed.
        entry.ownOutput = mTreated == 0;
        entry.unreadable = mUnreadable > 0;
        if (type == nullptr) return;
        entry.typeCounts = type->mCounts;
        for (int i = 0; i < n; ++i) {
            LanguageDef* lang = touched[i];
            if (lang == nullptr) continue;
            bool seen = false;
            for (const LanguageShare& s : entry.languages) seen = seen || s.index == mIndex[lang];
            if (seen) continue;
            entry.languages.push_back(LanguageShare{mIndex[lang], lang->mCounts, lang->mUsed});
        }
    }

protected:
    bool IsOwnOutput(const platform::FileId& id) const override { return mRules.IsReportId(id); }
    bool MayBeOwnOutput(uint64_t index) const override { return mRules.MayBeReportIndex(index); }
    void WarnFile(const wchar* format, const Str& path) override {
        // Only the pointer to the format is kept, so the format must outlive the entry. The path
        // is filled in when the run replays the event.
        mEntry->events.push_back(FileEvent{FileEvent::kWarn, Str(), format});
    }

private:
    // CountSink
    void SetStatus(const Str& text) override {
        // the counts as the counter shows them while a file is in hand
        wchar counts[kRunCountsTextSize];
        FormatRunCounts(counts, mAllFiles + 1, mTreated);
        if (text.Equals(counts, false))
            mEntry->events.push_back(FileEvent{FileEvent::kRunCounts, Str(), nullptr});
        else
            mEntry->events.push_back(FileEvent{FileEvent::kStatus, Str::WideCopy(text), nullptr});
    }
    void WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) override {
        mEntry->rowWritten = true;
        mEntry->fileCounts = counts;
        // the file was opened on this thread: its size and time are noted here
        if (mRows) mRows->PrepareFileRow(path, counts, type, mEntry->rows);
    }
    void FileNotRead(const Str& path) override {
        mEntry->events.push_back(FileEvent{FileEvent::kNotRead, Str(), nullptr});
    }

    const WalkRules& mRules;
    const RunOutput* mRows;
    std::vector<std::unique_ptr<LanguageDef>> mLanguages;
    std::vector<std::unique_ptr<FileTypeDef>> mTypes;
    List<FileTypeDef*> mTypeList;
    std::unordered_map<const LanguageDef*, int> mIndex;
    Entry* mEntry = nullptr;
};

// A folder's listing, made ahead of the walk by a worker, or by the walk
// itself when it gets there first: its files, the type that claims each and
// whether it is a report of the run, and its subfolders.
struct CountingPool::Listing {
    Str folder;
    bool taken = false;  // being made, or made
    std::atomic<bool> done{false};
    bool ok = false;     // the folder could be listed
    List<Str> files;
    std::vector<FileTypeDef*> types;
    std::vector<uint8_t> reports;
    List<Str> folders;
    std::vector<std::shared_ptr<Listing>> ahead;  // of the subfolders, once asked for
    int asked = 0;                                // subfolders asked for, from the first
    std::exception_ptr failure;
};

int CountingPool::MaxInFlight(int jobs) {
    // 64 paths for each job, held between 64 and 4096: 8 jobs give 512, 100 jobs stop at 4096, and
    // 0 jobs still give 64.
    return std::min(4096, std::max(64, jobs * 64));
}

namespace {

// A sleeping worker is woken only when this many jobs have gathered: a
// worker still busy takes the next ones without a wake-up, and one that
// takes a job and leaves as many behind wakes the next worker itself.
const size_t kWakeJobs = 8;
// Paths the run takes from the queue at once at most.
const size_t kTakenAtOnce = 256;
const size_t kWakeListings = 2;  // by a worker; the walk wakes one for any

// Workers make the files' rows from this many on.
const int kPreparingJobs = 6;

// Folders listed ahead of the walk at most, and the files they may hold
// before no more are asked for.
const int kListedAhead = 256;
const size_t kFilesAhead = 65536;

// Gives the processor away while `waiting` holds, for 200 microseconds at
// most: the pool's waits are mostly shorter than a sleep and a wake-up.
template <typename Waiting>
void YieldWhile(Waiting waiting) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    while (waiting() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

} // namespace

CountingPool::CountingPool(const List<FileTypeDef*>& fileTypes, const List<LanguageDef*>& languages,
                           const WalkRules& rules, int jobs, const RunOutput* rows)
    : mRules(rules),
      mFileTypes(fileTypes),
      mMaxInFlight(size_t(MaxInFlight(jobs))),
      mWalkDone(false),
      mStopping(false),
      mRunWaiting(false),
      mWalkerWaiting(false),
      mIdleWorkers(0),
      mAwaited(nullptr),
      mListedFiles(0),
      mAhead(0),
      mSpinning(0),
      mQueued(0),
      mStopped(false) {
    if (jobs < 1) jobs = 1;
    // With few workers the run's thread has time to spare for the rows
    // itself, and the workers none.
    if (rows && (!rows->PreparesRows() || jobs < kPreparingJobs)) rows = nullptr;
    for (int i = 0; i < jobs; ++i) mWorkers.emplace_back(new Worker(fileTypes, languages, rules, rows));
}

CountingPool::~CountingPool() {
    // Stop has to come before Join: a walker waiting for room, with nobody left to call Pop, would
    // never end.
    Stop();
    Join();
}

void CountingPool::Start(const List<Str>& paths) {
    // Threads are made last: should one not start, those made are joined.
    mWalker = std::thread(&CountingPool::WalkThread, this, &paths);
    // Each worker is its thread's from then on, and let go on it: its
    // buffers are given back in parallel, not one after the other at the end.
    for (auto& w : mWorkers) {
        mThreads.emplace_back(&CountingPool::WorkerThread, this, w.get());
        w.release();
    }
}

void CountingPool::Join() {
    if (mWalker.joinable()) mWalker.join();
    for (std::thread& t : mThreads)
        if (t.joinable()) t.join();
    mThreads.clear();
}

void CountingPool::Stop() {
    mStopped.store(true);
    std::lock_guard<std::mutex> hold(mLock);
    mStopping = true;
    mRoom.notify_all();
    mJobReady.notify_all();
    mEntryReady.notify_all();
    mListed.notify_all();
}

// Each side is woken only when it waits, and after the lock is let go: a
// wake-up costs more than many a file's counting, and the walk, which the
// run waits for, should pay for as few as it can. A folder's paths go in
// together, under one hold of the lock.
bool CountingPool::Push(std::vector<std::unique_ptr<Entry>>& batch) {
    std::unique_lock<std::mutex> hold(mLock);
    bool wakeRun = false;
    for (std::unique_ptr<Entry>& entry : batch) {
        if (!mStopping && mEntries.size() >= mMaxInFlight) {
            // A full queue is let down to half before the walk goes on, so
            // that the two sides do not take turns path by path. What is in
            // already is counted meanwhile.
            if (mIdleWorkers > 0 && !mJobs.empty()) mJobReady.notify_one();
            if (wakeRun) mEntryReady.notify_one();
            wakeRun = false;
            mWalkerWaiting = true;
            mRoom.wait(hold, [this] { return mStopping || mEntries.size() <= mMaxInFlight / 2; });
            mWalkerWaiting = false;
        }
        if (mStopping) return false;
        const bool job = entry->type != nullptr;
        if (job) {
            mJobs.push_back(entry.get());
            mQueued.fetch_add(1, std::memory_order_relaxed);
        }
        // The run waits for a path, or for the counting of the first one.
        wakeRun = wakeRun || (mRunWaiting && mEntries.empty() && !job);
        mEntries.push_back(std::move(entry));
    }
    const bool wakeWorker = mIdleWorkers > 0 && mJobs.size() >= kWakeJobs;
    if (mSpare.empty()) mSpare.swap(mSpent);
    hold.unlock();
    batch.clear();
    if (wakeWorker) mJobReady.notify_one();
    if (wakeRun) mEntryReady.notify_one();
    return true;
}

void CountingPool::WalkThread(const List<Str>* paths) {
    try {
        Walk(*paths);
    } catch (...) {
        std::vector<std::unique_ptr<Entry>> failed(1);
        failed[0].reset(new Entry());
        failed[0]->kind = Entry::kListFailed;
        failed[0]->failure = std::current_exception();
        Push(failed);
    }
    std::lock_guard<std::mutex> hold(mLock);
    mWalkDone = true;
    mEntryReady.notify_all();
    mJobReady.notify_all();
}

// The one-thread walk's order: each path, and for a folder its files, then
// its subfolders, depth-first.
void CountingPool::Walk(const List<Str>& paths) {
    std::vector<std::unique_ptr<Entry>> batch;
    const int count = paths.GetCount();
    for (int i = 0; i < count; ++i) {
        const Str& path = paths.GetAt(i);
        if (!Path::EndsWithSeparator(path)) {
            std::unique_ptr<Entry> entry = NewEntry(Entry::kFile);
            entry->path = path;
            if (mRules.IsReportPath(path)) entry->kind = Entry::kReport;
            else entry->type = mRules.ClaimingType(path);
            batch.push_back(std::move(entry));
            continue;
        }
        if (!WalkFolder(path, nullptr, batch)) return;
    }
    if (!batch.empty()) Push(batch);
}

// The folder, its files, then each subfolder the same way. A worker that
// lists a folder asks at once for the listings of its subfolders, and so on
// down, in the order the walk needs them, so that the walk finds them made
// when it gets there. batch holds the paths before the folder, not handed
// over yet. False when the pool stops.
bool CountingPool::WalkFolder(const Str& path, std::shared_ptr<Listing> listing,
                              std::vector<std::unique_ptr<Entry>>& batch) {
    std::unique_ptr<Entry> folder = NewEntry(Entry::kFolder);
    folder->path = path;
    batch.push_back(std::move(folder));
    if (listing) {
        if (!Await(*listing)) return false;
    } else {
        listing = std::make_shared<Listing>();
        listing->folder = path;
        listing->taken = true;
        {
            std::lock_guard<std::mutex> hold(mLock);
            ++mAhead;
        }
        MakeListing(*listing);
    }
    if (listing->failure) {
        // what listing met belongs to this folder: it is shown first
        Push(batch);
        std::rethrow_exception(listing->failure);
    }
    if (!listing->ok) {
        std::unique_ptr<Entry> failed = NewEntry(Entry::kFolderNotRead);
        failed->path = path;
        batch.push_back(std::move(failed));
    }
    const int files = listing->files.GetCount();
    for (int k = 0; k < files; ++k) {
        std::unique_ptr<Entry> entry = NewEntry(Entry::kFile);
        entry->path = std::move(listing->files.GetAt(k));
        if (listing->reports[size_t(k)]) entry->kind = Entry::kReport;
        else entry->type = listing->types[size_t(k)];
        batch.push_back(std::move(entry));
    }
    listing->files.Clear();
    listing->types = std::vector<FileTypeDef*>();
    listing->reports = std::vector<uint8_t>();
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(mLock);
        mListedFiles -= size_t(files);
        --mAhead;
        wake = AskAhead(*listing);
    }
    if (wake) mJobReady.notify_one();
    if (!Push(batch)) return false;
    const int n = listing->folders.GetCount();
    for (int i = 0; i < n; ++i) {
        std::shared_ptr<Listing> next = std::move(listing->ahead[size_t(i)]);
        if (!WalkFolder(listing->folders.GetAt(i), std::move(next), batch)) return false;
        // room again: the later subfolders may be asked for now
        if (i + 1 < n && listing->asked <= i + 1) {
            std::lock_guard<std::mutex> hold(mLock);
            wake = AskAhead(*listing);
        }
        if (wake) mJobReady.notify_one();
        wake = false;
    }
    return true;
}

// A new path of the walk, in an entry the run is done with when there is one.
std::unique_ptr<CountingPool::Entry> CountingPool::NewEntry(Entry::Kind kind) {
    std::unique_ptr<Entry> entry;
    if (mSpare.empty()) {
        entry.reset(new Entry());
    } else {
        entry = std::move(mSpare.back());
        mSpare.pop_back();
        entry->type = nullptr;
        entry->done.store(false);
        entry->ownOutput = false;
        entry->rowWritten = false;
        entry->unreadable = false;
        entry->infoKnown = false;
        entry->fileCounts = LineCounts();
        entry->typeCounts = LineCounts();
        entry->languages.clear();
        entry->events.clear();
        entry->rows.Clear();
        entry->failure = nullptr;
    }
    entry->kind = kind;
    return entry;
}

// Asks the workers, with the lock held, for the listings of the
// subfolders of a folder listed not asked for yet, while the walk is not
// too far behind: as many as there is room for, from the first on, each
// before anything asked earlier (the walk goes down first). True when a
// sleeping worker should be woken for them.
bool CountingPool::AskAhead(Listing& listing) {
    const int n = listing.folders.GetCount();
    if (listing.ahead.size() != size_t(n)) listing.ahead.resize(size_t(n));
    if (mListedFiles >= kFilesAhead) return false;
    const int from = listing.asked;
    const int room = kListedAhead - mAhead;
    const int to = std::max(from, std::min(n, from + room));
    for (int i = to - 1; i >= from; --i) {
        std::shared_ptr<Listing> next = std::make_shared<Listing>();
        next->folder = listing.folders.GetAt(i);
        mListJobs.push_front(next);
        listing.ahead[size_t(i)] = std::move(next);
    }
    listing.asked = std::max(from, to);
    mAhead += to - from;
    mQueued.fetch_add(to - from, std::memory_order_relaxed);
    return to > from && mIdleWorkers > 0 && mSpinning == 0;
}

// Takes over a listing no worker has begun, or waits until it is made.
bool CountingPool::Await(Listing& listing) {
    std::unique_lock<std::mutex> hold(mLock);
    if (!listing.taken) {
        listing.taken = true;
        hold.unlock();
        MakeListing(listing);
        return true;
    }
    if (!listing.done.load()) {
        // A listing takes microseconds: the walk looks again for a moment
        // before it sleeps, which would cost it and the worker a wake-up.
        hold.unlock();
        YieldWhile([&] { return !listing.done.load(); });
        hold.lock();
    }
    if (!listing.done.load()) {
        mAwaited = &listing;
        mListed.wait(hold, [&] { return mStopping || listing.done.load(); });
        mAwaited = nullptr;
    }
    return !mStopping;
}

// Lists the folder, then, with the lock, marks the listing made and asks for
// the listings of its subfolders.
void CountingPool::MakeListing(Listing& listing) {
    ListNow(listing);
    std::unique_lock<std::mutex> hold(mLock);
    listing.done = true;
    mListedFiles += size_t(listing.files.GetCount());
    const bool wakeWorker = AskAhead(listing);
    const bool wakeWalk = mAwaited == &listing;
    hold.unlock();
    if (wakeWalk) mListed.notify_one();
    if (wakeWorker) mJobReady.notify_one();
}

void CountingPool::ListNow(Listing& listing) {
    try {
        listing.ok = ListForWalk(listing.folder, listing.files, listing.folders);
        const int n = listing.files.GetCount();
        listing.types.resize(size_t(n));
        listing.reports.resize(size_t(n));
        for (int k = 0; k < n; ++k) {
            const Str& file = listing.files.GetAt(k);
            const bool report = mRules.IsReportPath(file);
            listing.reports[size_t(k)] = report;
            listing.types[size_t(k)] = report ? nullptr : mRules.ClaimingType(file);
        }
    } catch (...) {
        listing.failure = std::current_exception();
    }
}

bool CountingPool::ListForWalk(const Str& folder, List<Str>& files, List<Str>& folders) {
    Str pattern(folder);
    pattern.Append(u"*.*");
    platform::FileError error = platform::kFileOk;
    Util::ListFolder(files, folders, pattern, &error);
    // Not found: empty, or gone since its parent was listed.
    if (error != platform::kFileOk && error != platform::kFileNotFound) return false;
    if (Path::kSeparator != u'\\') {
        // The lister ends folders with "\\"; elsewhere the system's own
        // separator reads better in the reports.
        for (int k = 0; k < folders.GetCount(); ++k) {
            Str& f = folders.GetAt(k);
            const int n = f.GetLength();
            if (n > 0 && f.GetAt(n - 1) == '\\') f.SetAt(n - 1, Path::kSeparator);
        }
    }
    return true;
}

// Listings first: the walk waits for them, and every worker for the walk.
void CountingPool::WorkerThread(Worker* mine) {
    std::unique_ptr<Worker> worker(mine);
    std::unique_lock<std::mutex> hold(mLock);
    bool spun = false;
    for (;;) {
        if (!mStopping && mJobs.empty() && mListJobs.empty() && !mWalkDone) {
            if (!spun && mSpinning == 0) {
                // One worker out of work looks again for a moment before it
                // sleeps: the walk hands out work every few microseconds, and
                // a worker awake takes it without anybody paying a wake-up.
                ++mSpinning;
                hold.unlock();
                YieldWhile([this] { return mQueued.load(std::memory_order_relaxed) == 0; });
                hold.lock();
                --mSpinning;
                spun = true;
                continue;
            }
            ++mIdleWorkers;
            mJobReady.wait(hold, [this] { return mStopping || !mJobs.empty() || !mListJobs.empty() || mWalkDone; });
            --mIdleWorkers;
        }
        spun = false;
        if (mStopping) return;
        if (!mListJobs.empty()) {
            std::shared_ptr<Listing> listing = std::move(mListJobs.front());
            mListJobs.pop_front();
            mQueued.fetch_sub(1, std::memory_order_relaxed);
            if (listing->taken) continue;  // the walk got there first
            listing->taken = true;
            const bool wakeNext = mListJobs.size() >= kWakeListings && mIdleWorkers > 0;
            hold.unlock();
            if (wakeNext) mJobReady.notify_one();
            MakeListing(*listing);
            hold.lock();
            continue;
        }
        if (mJobs.empty()) return;  // the walk's end
        Entry* entry = mJobs.front();
        mJobs.pop_front();
        mQueued.fetch_sub(1, std::memory_order_relaxed);
        const bool wakeNext = mJobs.size() >= kWakeJobs && mIdleWorkers > 0;
        hold.unlock();
        if (wakeNext) mJobReady.notify_one();
        try {
            worker->Count(*entry);
        } catch (...) {
            entry->failure = std::current_exception();
        }
        // Finished without the lock; only a run waiting for this very file
        // is woken. The run marks itself waiting before it looks at the
        // file a last time, and the file is marked before the run's mark is
        // read here: one of the two sees the other.
        entry->done.store(true);
        if (mRunWaiting.load()) {
            hold.lock();
            const bool wakeRun = !mEntries.empty() && mEntries.front().get() == entry;
            hold.unlock();
            if (wakeRun) mEntryReady.notify_one();
        }
        hold.lock();
    }
}

// The run takes every path ready at the front at once, and gives back
// those it is done with at the same time: it holds the lock once for many.
CountingPool::Entry* CountingPool::Next() {
    if (mStopped.load()) return nullptr;
    if (!mTaken.empty()) return mTaken.front().get();
    std::unique_lock<std::mutex> hold(mLock);
    for (std::unique_ptr<Entry>& e : mGiven) mSpent.push_back(std::move(e));
    mGiven.clear();
    auto ready = [this] {
        if (mStopping) return true;
        if (mEntries.empty()) return mWalkDone;
        const Entry& e = *mEntries.front();
        return e.type == nullptr || e.done.load();
    };
    if (!ready()) {
        // Jobs below the number that wakes a worker wait for the run.
        if (mIdleWorkers > 0 && !mJobs.empty()) mJobReady.notify_one();
        mRunWaiting.store(true);
        mEntryReady.wait(hold, ready);
        mRunWaiting.store(false);
    }
    if (mStopping || mEntries.empty()) return nullptr;
    while (!mEntries.empty() && mTaken.size() < kTakenAtOnce) {
        const Entry& e = *mEntries.front();
        if (e.type != nullptr && !e.done.load()) break;
        mTaken.push_back(std::move(mEntries.front()));
        mEntries.pop_front();
    }
    const bool wakeWalker = mWalkerWaiting && mEntries.size() <= mMaxInFlight / 2;
    hold.unlock();
    if (wakeWalker) mRoom.notify_one();
    return mTaken.front().get();
}

// A path the run is done with goes back to the walk, to be used again
// there: its memory came from the walk and the workers, and giving it back
// on the run's thread would cost the run more than the rest of its work.
void CountingPool::Pop() {
    if (mTaken.empty()) return;
    mGiven.push_back(std::move(mTaken.front()));
    mTaken.pop_front();
}

} // namespace kq
