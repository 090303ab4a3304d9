/*
 * Looks up the three ntdll calls once, on first use, and marks open entries for deletion through
 * one of them. A call that ntdll lacks stays null, so each user checks it, or Complete, first.
 */
#include "platform/win32/windows_api.h"
#include "platform/win32/native_calls_win32.h"
#include "platform/win32/system_function_win32.h"

namespace platform::win32 {

const NativeCalls& NativeCalls::Get() {
    static const NativeCalls calls = [] {
        NativeCalls found;
        found.createFile = SystemFunction<CreateFile>("ntdll.dll", "NtCreateFile");
        found.setInformation = SystemFunction<SetInformation>("ntdll.dll", "NtSetInformationFile");
        found.queryDirectory = SystemFunction<QueryDirectory>("ntdll.dll", "NtQueryDirectoryFile");
        return found;
    }();
    return calls;
}

// The NTSTATUS counts as success when not negative, which takes in informational codes as well as
// zero.
bool MarkForDeletion(HANDLE entry) {
    constexpr ULONG FileDispositionClass = 13;
    const NativeCalls& native = NativeCalls::Get();
    if (!native.setInformation) return false;
    FILE_DISPOSITION_INFORMATION disposition{TRUE};
    IO_STATUS_BLOCK status{};
    return native.setInformation(entry, &status, &disposition, sizeof(disposition),
                                 static_cast<FILE_INFORMATION_CLASS>(FileDispositionClass)) >= 0;
}

}  // namespace platform::win32
