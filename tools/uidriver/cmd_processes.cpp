// processes, wait-process
#include <windows.h>
#include <tlhelp32.h>

#include "commands.h"
#include "failure.h"
#include "json_line.h"
#include "platform/win32/handles.h"

namespace uidriver {
namespace {

using platform::win32::unique_file;  // a snapshot that failed is INVALID_HANDLE_VALUE
using platform::win32::unique_handle;

bool SameNameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

// Every process the system lists, or those whose executable has this file name.
void ListProcesses(const Args& args) {
    std::wstring name = args.TextOr(L"name", L"");
    unique_file snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) FailLastError(L"CreateToolhelp32Snapshot");
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (!name.empty() && !SameNameIgnoringCase(name, entry.szExeFile)) continue;
        JsonLine()
            .Add("pid", static_cast<unsigned long>(entry.th32ProcessID))
            .Add("parent", static_cast<unsigned long>(entry.th32ParentProcessID))
            .Add("name", entry.szExeFile)
            .Print();
    }
}

// Waits for the process to end: its exit code, or that it still runs when the time is up.
void WaitProcess(const Args& args) {
    DWORD pid = static_cast<DWORD>(args.Number(L"pid"));
    DWORD timeout = static_cast<DWORD>(args.NumberOr(L"timeout", 10000));
    unique_handle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) Fail(kNotFound, L"no process " + std::to_wstring(pid) + L" (it may have ended already)");
    DWORD waited = WaitForSingleObject(process.get(), timeout);
    if (waited == WAIT_FAILED) FailLastError(L"WaitForSingleObject");
    JsonLine line;
    line.Add("pid", static_cast<unsigned long>(pid)).Add("running", waited == WAIT_TIMEOUT);
    DWORD code = 0;
    if (waited == WAIT_OBJECT_0) {
        if (!GetExitCodeProcess(process.get(), &code)) FailLastError(L"GetExitCodeProcess");
        line.Add("exit_code", static_cast<unsigned long>(code));
    }
    line.Print();
}

}  // namespace uidriver
