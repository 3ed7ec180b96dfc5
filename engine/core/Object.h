#pragma once
// Object: the common base of scene objects and components, with a unique id and a
// life token that weak references (Ref<T>) watch. The token outlives the object, so
// a Ref to something destroyed simply reads as empty.
//
// Objects and tokens take their storage from a cache of freed blocks by size (ObjectBlocks
// below): a world that makes and destroys objects all the time (a sound per shot) reuses the
// blocks of the ones it destroyed instead of going to the heap. Reuse is of storage only: a
// new object always gets a new id and a new token, so nothing that watched the old one can
// see the new one.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

namespace engine {

class Object;

/// Freed blocks of objects and life tokens, kept by size class for the next object of about
/// the same size, per thread (the main thread makes every object). Blocks above the largest
/// class, and those beyond a class's cap, go back to the heap. Under AddressSanitizer a kept
/// block is poisoned until it is handed out again, so a use after its object was destroyed
/// is still reported.
struct ObjectBlocks {
    /// A block of at least `size` bytes.
    static void* Allocate(std::size_t size);
    /// Gives back a block Allocate handed out for `size` bytes.
    static void Free(void* block, std::size_t size) noexcept;
    /// Blocks kept now, over every class (tests).
    static std::size_t KeptCount();
};

/// Shared between an object and every Ref to it; `target` becomes null when the
/// object is really gone (end-of-frame destruction), never before.
struct LifeToken {
    Object* target = nullptr;
    uint32_t refs = 0;

    static void* operator new(std::size_t size) { return ObjectBlocks::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { ObjectBlocks::Free(p, size); }
};

class Object {
public:
    /// Takes the next id and a fresh life token.
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    /// Clears the token, so every Ref to it reads as empty from now on.
    virtual ~Object();

    /// Unique for the whole run of the program; used in log lines.
    int64_t Id() const { return id_; }

    /// Human-readable "Scene/Path/To/Object" (components add ":Type").
    virtual std::string ContextPath() const = 0;

    /// Engine use: the token that Refs share.
    LifeToken* Token() const { return token_; }

    /// Scene objects and components come from the kept blocks (ObjectBlocks); a class
    /// aligned beyond what the heap gives goes to the heap itself.
    static void* operator new(std::size_t size) { return ObjectBlocks::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { ObjectBlocks::Free(p, size); }
    static void* operator new(std::size_t size, std::align_val_t al) { return ::operator new(size, al); }
    static void operator delete(void* p, std::size_t, std::align_val_t al) noexcept { ::operator delete(p, al); }

private:
    int64_t id_;
    LifeToken* token_;
};

/// Untyped weak reference; the typed Ref<T> below is what code uses.
class RefBase {
public:
    /// Empty, or watching `o`'s token.
    RefBase() = default;
    explicit RefBase(const Object* o) : token_(o ? o->Token() : nullptr) { Retain(token_); }
    RefBase(const RefBase& o) : token_(o.token_) { Retain(token_); }
    RefBase(RefBase&& o) noexcept : token_(o.token_) { o.token_ = nullptr; }
    RefBase& operator=(const RefBase& o) {
        LifeToken* t = o.token_;
        Retain(t);
        Release(token_);
        token_ = t;
        return *this;
    }
    RefBase& operator=(RefBase&& o) noexcept {
        if (this != &o) { Release(token_); token_ = o.token_; o.token_ = nullptr; }
        return *this;
    }
    ~RefBase() { Release(token_); }

    /// The target while it exists, else null.
    Object* RawGet() const { return token_ ? token_->target : nullptr; }
    /// True when this Ref was ever pointed at something (even if it is gone now).
    bool WasSet() const { return token_ != nullptr; }
    /// Point at another object (or nothing).
    void ResetRaw(const Object* o) { *this = RefBase(o); }

private:
    static void Retain(LifeToken* t) { if (t) ++t->refs; }
    static void Release(LifeToken* t) { if (t && --t->refs == 0) delete t; }
    LifeToken* token_ = nullptr;
};

/// Weak reference to a scene object or component. Tests false once the target's
/// destruction has run (the Destruction step of the frame), so "missing" and "destroyed"
/// read alike.
template <class T>
class Ref : public RefBase {
public:
    /// Empty, or pointing at `p` (implicitly, from a pointer, a reference or a Ref to a derived type).
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(p) {}
    Ref(T& p) : RefBase(&p) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : RefBase(static_cast<const RefBase&>(o)) {}

    /// The target, or null when it was never set or is gone.
    T* get() const { return static_cast<T*>(RawGet()); }
    /// True while the target exists.
    explicit operator bool() const { return RawGet() != nullptr; }
    /// Debug builds assert that the target still exists.
    T* operator->() const {
        T* p = get();
        assert(p && "Ref used after its target was destroyed (or never set)");
        return p;
    }
    /// The target; asserts like operator->.
    T& operator*() const { return *operator->(); }
    /// Compares targets: every missing or destroyed target equals null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
};

}  // namespace engine
