/*
 * Wraps Windows handles and COM interface pointers in move-only owners that close or release what
 * they hold once, on reset or destruction. UniqueHandle takes its empty value and close function
 * from a traits type, since some kinds mark empty with null and others with INVALID_HANDLE_VALUE.
 */
#pragma once
// One move-only owner per kind of Windows handle.
#include "platform/win32/windows_api.h"

#include <cstdint>
#include <utility>

namespace platform::win32 {

// Traits: `Handle`, `static Handle Empty()`, `static void Close(Handle)`.
template <class Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        // A move onto itself does nothing; otherwise the current handle is closed and the other's
        // taken over, leaving the other empty.
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle get() const { return handle_; }
    // Emptiness is judged by the traits' own empty value, so for a file handle null counts as
    // held.
    explicit operator bool() const { return handle_ != Traits::Empty(); }
    // The caller becomes responsible for closing the returned handle.
    Handle release() { return std::exchange(handle_, Traits::Empty()); }
    void reset(Handle handle = Traits::Empty()) {
        if (handle_ != Traits::Empty()) Traits::Close(handle_);
        handle_ = handle;
    }
    // Any current handle is closed before its address is given to an API that fills it.
    Handle* put() {
        reset();
        return &handle_;
    }

private:
    Handle handle_ = Traits::Empty();
};

struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { ::CloseHandle(h); }
};
// CreateFileW reports failure as INVALID_HANDLE_VALUE, not null.
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::CloseHandle(h); }
};
struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle Empty() { return nullptr; }
    static void Close(Handle k) { ::RegCloseKey(k); }
};
// Find handles also fail as INVALID_HANDLE_VALUE and are closed with FindClose, not CloseHandle.
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::FindClose(h); }
};
struct GdiObjectTraits {
    using Handle = HGDIOBJ;
    static Handle Empty() { return nullptr; }
    static void Close(Handle o) { ::DeleteObject(o); }
};

using unique_handle = UniqueHandle<KernelHandleTraits>;
using unique_file = UniqueHandle<FileHandleTraits>;
using unique_hkey = UniqueHandle<RegistryKeyTraits>;
using unique_find = UniqueHandle<FindHandleTraits>;
using unique_gdi = UniqueHandle<GdiObjectTraits>;

// A COM interface pointer released on scope exit.
template <class Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    void** put_void() {
        reset();
        return reinterpret_cast<void**>(&pointer_);
    }
    // As with UniqueHandle::put, any held interface is released before the address is handed out
    // for filling.
    Interface** put() {
        reset();
        return &pointer_;
    }
    void reset() {
        // Release is called once per held pointer, and the pointer is then cleared so a second
        // reset does nothing.
        if (pointer_) pointer_->Release();
        pointer_ = nullptr;
    }

private:
    Interface* pointer_ = nullptr;
};

// Converts an HWND to and from an integer of pointer size and back, without changing its value.
inline HWND ToHwnd(std::uintptr_t window) { return reinterpret_cast<HWND>(window); }
inline std::uintptr_t FromHwnd(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

}  // namespace platform::win32
