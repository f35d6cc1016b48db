/*
 * Counts the files of a walk on several threads and gives the results back in walk order. The
 * walker thread queues each path in mEntries and, for a claimed file, also in mJobs. A worker
 * takes the job, fills in the entry and marks it done, and the run reads the front entry with Next
 * and removes it with Pop. mEntries owns the entries while mJobs and the workers hold plain
 * pointers, so an entry must stay queued until its counting is over. mLock guards both queues and
 * the flags, but not the counting itself.
 */
#include "engine/CountingPool.h"

#include "engine/FileCounter.h"
#include "engine/LanguageDef.h"
#include "platform/Path.h"
#include "settings/Util.h"

#include <algorithm>
#include <unordered_map>

namespace kq {

using platform::Path;

// A per-file counter on copies of the rules: it counts one file at a time
// and writes what the file did into its entry instead of into the run.
class CountingPool::Worker : public FileCounter, private CountSink {
public:
    Worker(const List<FileTypeDef*>& fileTypes, const List<LanguageDef*>& languages, const WalkRules& rules)
        : mRules(rules) {
        std::unordered_map<const LanguageDef*, int> index;
        for (int i = 0; i < languages.GetCount(); ++i) {
            const LanguageDef* lang = languages.GetAt(i);
            // A null language keeps its place, so that an index here is the same index in the rule
            // set, where the run adds the share.
            mLanguages.emplace_back(lang ? new LanguageDef(*lang) : nullptr);
            if (lang) index[lang] = i;
        }
        auto copyOf = [&](LanguageDef* lang) -> LanguageDef* {
            if (lang == nullptr) return nullptr;
            auto it = index.find(lang);
            // The pointer is only looked up, not followed: one left on an unchecked type may name
            // a language that is gone, and becomes null in the copy.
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

    // The claiming type and its languages are cleared before the file is counted, so what they
    // hold afterwards is this file's share alone. Other copies are neither cleared nor read.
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
        // A report of the run found by its identity is not even claimed.
        entry.ownOutput = mTreated == 0;
        entry.unreadable = mUnreadable > 0;
        if (type == nullptr) return;
        entry.typeCounts = type->mCounts;
        for (int i = 0; i < n; ++i) {
            LanguageDef* lang = touched[i];
            if (lang == nullptr) continue;
            // One language can sit in several slots, and its counts may be taken only once or the
            // run would add them twice. Slots holding languages 2, 2 and 5 give two shares, for 2
            // and 5.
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
        // The worker's numbers cover this file alone and mean nothing to the user. A text equal to
        // them is stored as kRunCounts without its words, and the run puts in its own numbers at
        // replay.
        FormatRunCounts(counts, mAllFiles + 1, mTreated);
        if (text.Equals(counts, false))
            mEntry->events.push_back(FileEvent{FileEvent::kRunCounts, Str(), nullptr});
        else
            mEntry->events.push_back(FileEvent{FileEvent::kStatus, Str::WideCopy(text), nullptr});
    }
    void WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) override {
        // The row is only noted here. The run writes it when the entry reaches the front, which
        // keeps the rows in walk order.
        mEntry->rowWritten = true;
        mEntry->fileCounts = counts;
    }
    void FileNotRead(const Str& path) override {
        mEntry->events.push_back(FileEvent{FileEvent::kNotRead, Str(), nullptr});
    }

    const WalkRules& mRules;
    std::vector<std::unique_ptr<LanguageDef>> mLanguages;
    std::vector<std::unique_ptr<FileTypeDef>> mTypes;
    List<FileTypeDef*> mTypeList;
    std::unordered_map<const LanguageDef*, int> mIndex;
    Entry* mEntry = nullptr;
};

int CountingPool::MaxInFlight(int jobs) {
    // 64 paths for each job, held between 64 and 4096: 8 jobs give 512, 100 jobs stop at 4096, and
    // 0 jobs still give 64.
    return std::min(4096, std::max(64, jobs * 64));
}

CountingPool::CountingPool(const List<FileTypeDef*>& fileTypes, const List<LanguageDef*>& languages,
                           const WalkRules& rules, int jobs)
    : mRules(rules),
      mFileTypes(fileTypes),
      mMaxInFlight(size_t(MaxInFlight(jobs))),
      mWalkDone(false),
      mStopping(false),
      mRunWaiting(false),
      mWalkerWaiting(false),
      mIdleWorkers(0) {
    if (jobs < 1) jobs = 1;
    for (int i = 0; i < jobs; ++i) mWorkers.emplace_back(new Worker(fileTypes, languages, rules));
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
    for (auto& w : mWorkers) mThreads.emplace_back(&CountingPool::WorkerThread, this, w.get());
}

void CountingPool::Join() {
    if (mWalker.joinable()) mWalker.join();
    for (std::thread& t : mThreads)
        if (t.joinable()) t.join();
    mThreads.clear();
}

void CountingPool::Stop() {
    std::lock_guard<std::mutex> hold(mLock);
    // Set under the lock, so that a thread between testing its condition and going to sleep cannot
    // miss it. Queued entries are left alone, as a worker may still be writing into one.
    mStopping = true;
    mRoom.notify_all();
    mJobReady.notify_all();
    mEntryReady.notify_all();
}

// Each side is woken only when it waits, and after the lock is let go: a
// wake-up per path would cost more than many a file's counting.
bool CountingPool::Push(std::unique_ptr<Entry> entry, bool job) {
    std::unique_lock<std::mutex> hold(mLock);
    if (!mStopping && mEntries.size() >= mMaxInFlight) {
        // A full queue is let down to half before the walk goes on, so that
        // the two sides do not take turns path by path.
        mWalkerWaiting = true;
        // With room for 64 paths, the walk halts at 64 and goes on once 32 are left.
        mRoom.wait(hold, [this] { return mStopping || mEntries.size() <= mMaxInFlight / 2; });
        mWalkerWaiting = false;
    }
    if (mStopping) return false;
    const bool wakeWorker = job && mIdleWorkers > 0;
    // The plain pointer stays good after the move below, which hands over ownership but leaves the
    // entry at its address.
    if (job) mJobs.push_back(entry.get());
    // The run waits for a path, or for the counting of the first one.
    const bool wakeRun = mRunWaiting && mEntries.empty() && entry->type == nullptr;
    mEntries.push_back(std::move(entry));
    hold.unlock();
    if (wakeWorker) mJobReady.notify_one();
    if (wakeRun) mEntryReady.notify_one();
    return true;
}

void CountingPool::WalkThread(const List<Str>* paths) {
    bool stopped = false;
    try {
        Walk(*paths, stopped);
    } catch (...) {
        // An exception that left the thread function would end the program. It travels as an entry
        // instead and is thrown again on the run's thread.
        std::unique_ptr<Entry> failed(new Entry());
        failed->kind = Entry::kListFailed;
        failed->failure = std::current_exception();
        Push(std::move(failed), false);
    }
    std::lock_guard<std::mutex> hold(mLock);
    // Set after the last Push, so an empty queue together with this flag means that nothing more
    // will come.
    mWalkDone = true;
    mEntryReady.notify_all();
    mJobReady.notify_all();
}

// The one-thread walk's order: each path, and for a folder its files, then
// its subfolders, depth-first.
void CountingPool::Walk(const List<Str>& paths, bool& stopped) {
    const int count = paths.GetCount();
    for (int i = 0; i < count && !stopped; ++i) {
        const Str& path = paths.GetAt(i);
        std::unique_ptr<Entry> entry(new Entry());
        const bool isFolder = Path::EndsWithSeparator(path);
        entry->path = path;
        if (isFolder) {
            entry->kind = Entry::kFolder;
        } else if (mRules.IsReportPath(path)) {
            entry->kind = Entry::kReport;
        } else {
            entry->type = mRules.ClaimingType(path);
        }
        // Read before the entry is handed over: after Push the run may already have popped and
        // freed it.
        const bool job = entry->type != nullptr;
        if (!Push(std::move(entry), job)) {
            stopped = true;
            return;
        }
        if (!isFolder) continue;
        List<Str> folders;
        {
            // This list is freed before the subfolders are walked, so only the folder lists pile
            // up with the depth.
            List<Str> files;
            if (!ListForWalk(path, files, folders)) {
                std::unique_ptr<Entry> failed(new Entry());
                failed->kind = Entry::kFolderNotRead;
                failed->path = path;
                if (!Push(std::move(failed), false)) {
                    stopped = true;
                    return;
                }
                continue;
            }
            Walk(files, stopped);
            if (stopped) return;
        }
        Walk(folders, stopped);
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

void CountingPool::WorkerThread(Worker* worker) {
    for (;;) {
        Entry* entry = nullptr;
        {
            std::unique_lock<std::mutex> hold(mLock);
            if (!mStopping && mJobs.empty() && !mWalkDone) {
                ++mIdleWorkers;
                mJobReady.wait(hold, [this] { return mStopping || !mJobs.empty() || mWalkDone; });
                --mIdleWorkers;
            }
            // The end of the walk alone does not send a worker home: jobs still queued are counted
            // first. After a stop they are dropped.
            if (mStopping || mJobs.empty()) return;
            entry = mJobs.front();
            mJobs.pop_front();
        }
        try {
            // Runs without the lock. Until done is set, the run reads no result from the entry.
            worker->Count(*entry);
        } catch (...) {
            entry->failure = std::current_exception();
        }
        std::unique_lock<std::mutex> hold(mLock);
        entry->done = true;
        // The entry is compared while the lock is held and not touched afterwards, because once
        // done is set the run may pop and free it.
        const bool wakeRun = mRunWaiting && !mEntries.empty() && mEntries.front().get() == entry;
        hold.unlock();
        if (wakeRun) mEntryReady.notify_one();
    }
}

CountingPool::Entry* CountingPool::Next() {
    std::unique_lock<std::mutex> hold(mLock);
    auto ready = [this] {
        if (mStopping) return true;
        if (mEntries.empty()) return mWalkDone;
        const Entry& e = *mEntries.front();
        return e.type == nullptr || e.done;
    };
    if (!ready()) {
        mRunWaiting = true;
        mEntryReady.wait(hold, ready);
        mRunWaiting = false;
    }
    if (mStopping || mEntries.empty()) return nullptr;
    // The pointer outlives the lock because only Pop takes entries out, so Next and Pop belong on
    // the same thread.
    return mEntries.front().get();
}

void CountingPool::Pop() {
    std::unique_lock<std::mutex> hold(mLock);
    if (mEntries.empty()) return;
    // Taken out under the lock but freed when the method returns, after the unlock, so that
    // freeing its lists holds up no other thread.
    std::unique_ptr<Entry> done = std::move(mEntries.front());
    mEntries.pop_front();
    // The same limit as in Push: an earlier wake-up would only send the walker back to sleep.
    const bool wakeWalker = mWalkerWaiting && mEntries.size() <= mMaxInFlight / 2;
    hold.unlock();
    if (wakeWalker) mRoom.notify_one();
}

} // namespace kq
