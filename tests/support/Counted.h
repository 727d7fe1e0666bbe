#pragma once

namespace kv3test {

// Holds one counted engine object for a test: takes over the reference it is
// given (the count is not raised) and releases it when the holder is reset or
// goes out of scope. Any class with Release() fits, so the header needs none
// of the engine's.
template <class T>
class Counted {
public:
    Counted() = default;
    explicit Counted(T* object) : p(object) {}
    Counted(Counted&& other) noexcept : p(other.release()) {}
    Counted& operator=(Counted&& other) noexcept {
        reset(other.release());
        return *this;
    }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    ~Counted() { reset(); }

    // Releases the held object (if any) and takes over this one.
    void reset(T* object = nullptr) {
        T* old = p;
        p = object;
        if (old) old->Release();
    }
    // Gives the reference up to the caller without releasing it.
    T* release() {
        T* object = p;
        p = nullptr;
        return object;
    }
    T* get() const { return p; }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    explicit operator bool() const { return p != nullptr; }
    friend bool operator==(const Counted& held, decltype(nullptr)) { return held.p == nullptr; }

    // The held pointer; tests may set it directly while the holder is empty.
    T* p = nullptr;
};

// Holds the root of a counted tree whose members hold their parent: clears
// the tree first (which lets go of those references), then releases it.
template <class T>
class CountedTree : public Counted<T> {
public:
    CountedTree() = default;
    explicit CountedTree(T* object) : Counted<T>(object) {}
    CountedTree(CountedTree&&) = delete;
    CountedTree& operator=(CountedTree&&) = delete;
    ~CountedTree() { reset(); }

    void reset(T* object = nullptr) {
        if (this->p) this->p->Clear();
        Counted<T>::reset(object);
    }
};

// The short names the test folders hold their objects by.
template <class T>
using Held = Counted<T>;
template <class T>
using Root = CountedTree<T>;

}  // namespace kv3test
