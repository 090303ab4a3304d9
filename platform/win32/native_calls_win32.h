#pragma once
// The ntdll calls that act relative to a folder's handle, or on a handle alone, which the kernel32
// calls cannot (or not before Vista).
#include "platform/win32/windows_api.h"

#include <winternl.h>

namespace platform::win32 {

// The native calls open, list, delete and move relative to a held folder's handle, which the
// kernel32 calls cannot. ntdll is in every process: looked up, never loaded.
struct NativeCalls {
    using CreateFile = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER,
                                        ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
    using SetInformation = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);
    using QueryDirectory = NTSTATUS(NTAPI*)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG,
                                            FILE_INFORMATION_CLASS, BOOLEAN, PUNICODE_STRING, BOOLEAN);
    CreateFile createFile = nullptr;
    SetInformation setInformation = nullptr;
    QueryDirectory queryDirectory = nullptr;

    static const NativeCalls& Get();
    bool Complete() const { return createFile && setInformation && queryDirectory; }
};

// Marks the opened entry for deletion: it goes when its last handle is closed. False when refused
// (a read-only file, a folder not empty) or when ntdll lacks the call.
bool MarkForDeletion(HANDLE entry);

}  // namespace platform::win32
