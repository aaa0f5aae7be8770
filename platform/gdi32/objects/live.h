// The live records of one kind, by address, so that an accessor refuses a
// pointer the engine did not hand out.
#pragma once

#include <mutex>
#include <set>

namespace winplat::objects {

template <class T>
class LiveSet {
public:
    // Takes r in; throws std::bad_alloc, leaving r to the caller.
    void Add(T* r) {
        std::lock_guard<std::mutex> guard(lock_);
        set_.insert(r);
    }
    bool Remove(T* r) {
        std::lock_guard<std::mutex> guard(lock_);
        return set_.erase(r) != 0;
    }
    T* Find(T* r) {
        std::lock_guard<std::mutex> guard(lock_);
        return set_.count(r) ? r : nullptr;
    }
    size_t Count() {
        std::lock_guard<std::mutex> guard(lock_);
        return set_.size();
    }

private:
    std::mutex lock_;
    std::set<T*> set_;
};

// One set per kind, alive for the whole process.
template <class T>
LiveSet<T>& Live() {
    static auto* set = new LiveSet<T>;
    return *set;
}

}  // namespace winplat::objects
