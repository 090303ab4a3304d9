#pragma once
// A function of a system library that every process has loaded (kernel32, advapi32, ntdll),
// looked up at run time because older Windows lacks it: null there. Never loads a library.
#include "platform/win32/windows_api.h"

namespace platform::win32 {

template <class Function>
Function SystemFunction(const char* library, const char* name) {
    const HMODULE loaded = ::GetModuleHandleA(library);
    return loaded ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(loaded, name))) : nullptr;
}

}  // namespace platform::win32
