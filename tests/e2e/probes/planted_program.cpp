// planted_program.exe: what a user might plant where a program is looked for by name. When it
// runs, it leaves C:\planted-ran.txt behind with its own path and command line.
#include <windows.h>

#include <string>

int main() {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    const std::string text = std::string(self) + "\r\n" + GetCommandLineA() + "\r\n";
    HANDLE file = CreateFileA("C:\\planted-ran.txt", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
