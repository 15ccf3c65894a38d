// Tables kept from one call to the next.
//
// The trigonometric kernels spend a good part of a call on their tables (sines and
// cosines, serial twiddle recurrences), all pure functions of the length. A plug-in keeps
// the tables of the lengths it was called with most recently: immutable once built, shared
// by every caller that asks for the same length, and released when the last user and the
// cache let go of them (the cache itself at unload, with the plug-in's static storage).
//
// Several threads may ask at once: the cache is guarded by a mutex and hands out
// shared_ptr<const ...>; tables are built outside the lock, so a long build never holds up
// callers of other lengths (two callers missing the same length at once may both build it;
// the results are the same bits and one is kept). Memory is bounded: each kind of table
// keeps at most kKeptTableBytes, dropping the least recently used lengths first, and tables
// larger than that are never kept (the caller builds them into its own scratch instead).
// Every power-of-two length has room for an entry, so the levels of a cosine packet table
// (one length each) are all kept as long as they fit the bound.
// Nothing here throws: a failed allocation just means "not kept".
#pragma once

#include <memory>
#include <mutex>
#include <new>

namespace trig {

// Bytes each kind of kept tables may hold at most.
constexpr long long kKeptTableBytes = 64LL << 20;

// A cache of tables of type View (a view on doubles), keyed by length. View build(n,
// storage) fills `size` doubles of storage and returns the view on them.
template <class View>
class KeptTables {
  public:
    using Build = View (*)(int n, double* storage);

    explicit KeptTables(long long byte_bound = kKeptTableBytes) : bound_(byte_bound) {}

    std::shared_ptr<const View> get(int n, long size, Build build) {
        try {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (size < 0 || static_cast<long long>(size) * static_cast<long long>(sizeof(double)) > bound_)
                    return nullptr;
                if (std::shared_ptr<const View> found = use(n)) return found;
            }
            std::shared_ptr<Owned> owned = std::make_shared<Owned>();
            if (size > 0) {
                owned->storage.reset(new (std::nothrow) double[size]);
                if (!owned->storage) return nullptr;
            }
            owned->view = build(n, owned->storage.get());
            std::shared_ptr<const View> tables(owned, &owned->view);
            std::lock_guard<std::mutex> lock(mutex_);
            if (std::shared_ptr<const View> found = use(n)) return found;  // built meanwhile
            if (static_cast<long long>(size) * static_cast<long long>(sizeof(double)) > bound_) return tables;
            keep(n, static_cast<long long>(size) * static_cast<long long>(sizeof(double)), tables);
            return tables;
        } catch (...) {
            return nullptr;
        }
    }

    // For tests: the lengths kept now, most recent first, and their bytes.
    int kept(int* lengths, int capacity) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int i = 0; i < count_ && i < capacity; ++i) lengths[i] = entries_[i].n;
        return count_;
    }
    long long bytes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return bytes_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int i = 0; i < count_; ++i) entries_[i] = Entry{};
        count_ = 0;
        bytes_ = 0;
    }
    // For tests: a new bound (everything kept is dropped), returning the old one.
    long long rebound(long long byte_bound) {
        clear();
        std::lock_guard<std::mutex> lock(mutex_);
        const long long old = bound_;
        bound_ = byte_bound;
        return old;
    }

  private:
    struct Owned {
        View view;
        std::unique_ptr<double[]> storage;
    };
    struct Entry {
        int n = 0;
        long long bytes = 0;
        std::shared_ptr<const View> tables;
    };
    // One entry per power-of-two length fits.
    static constexpr int kMaxEntries = 32;

    // The entry for n moved to the front, or null. Called with the lock held.
    std::shared_ptr<const View> use(int n) {
        for (int i = 0; i < count_; ++i) {
            if (entries_[i].n != n) continue;
            Entry e = entries_[i];
            for (int j = i; j > 0; --j) entries_[j] = entries_[j - 1];
            entries_[0] = e;
            return e.tables;
        }
        return nullptr;
    }

    // Puts new tables in front, dropping the least recently used to make room.
    void keep(int n, long long bytes, const std::shared_ptr<const View>& tables) {
        while (count_ > 0 && (count_ == kMaxEntries || bytes_ + bytes > bound_)) {
            --count_;
            bytes_ -= entries_[count_].bytes;
            entries_[count_] = Entry{};
        }
        for (int j = count_; j > 0; --j) entries_[j] = entries_[j - 1];
        entries_[0] = Entry{n, bytes, tables};
        ++count_;
        bytes_ += bytes;
    }

    long long bound_;
    std::mutex mutex_;
    Entry entries_[kMaxEntries];
    int count_ = 0;
    long long bytes_ = 0;
};

struct DctTables;
struct Dct4Tables;
// The caches of this library's kinds of tables (one of each per plug-in).
KeptTables<DctTables>& kept_dct_cache();
KeptTables<Dct4Tables>& kept_dct4_cache();

}  // namespace trig
