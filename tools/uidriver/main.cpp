// uidriver: drives the windows of other programs the way a person would, one action per run.
// Prints one JSON object per line (UTF-8) on stdout; on failure a message on stderr and a
// non-zero exit code (see failure.h).
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "commands.h"
#include "failure.h"
#include "json_line.h"
#include "serve.h"

namespace uidriver {
namespace {

// One table row: the name compared with the first word, the function called with the parsed Args,
// and the line PrintUsage prints.
struct Command {
    const wchar_t* name;
    void (*run)(const Args&);
    const char* usage;
};

// Run takes the first row whose name equals the command word, so names must differ; "help" is
// checked before the scan, so a row named help would never run.
const Command kCommands[] = {
    {L"windows", ListWindows, "windows [--class C] [--title T] [--title-contains S] [--pid N] [--hidden]"},
    {L"wait", WaitWindow,
     "wait [--class C] [--title T] [--title-contains S] [--pid N] [--hidden] [--not-hwnd H] [--timeout MS]"},
    {L"wait-gone", WaitGone, "wait-gone --hwnd H [--or-hidden] [--timeout MS]"},
    {L"info", DescribeWindow, "info --hwnd H"},
    {L"children", ListChildren, "children --hwnd H"},
    {L"msgbox", ReadMessageBox, "msgbox --hwnd H"},
    {L"tooltips", ListTooltips, "tooltips --hwnd OWNER   (the tools of the tooltips it owns, with their texts)"},
    {L"click", Click, "click (--hwnd H | --parent P (--id N | --text T)) [--force]"},
    {L"press", PressBoxButton, "press --hwnd BOX --id N [--force]"},
    {L"tick", Tick, "tick (--hwnd H | --parent P (--id N | --text T)) --state on|off [--timeout MS] [--force]"},
    {L"settext", SetText, "settext (--hwnd H | --parent P (--id N | --text T)) --value V [--force]"},
    {L"keys", SendKeys, "keys --hwnd H [--keys enter,tab,shift+tab,alt+f4,...] [--chars TEXT] [--mode input|post]"},
    {L"close", Close, "close --hwnd H [--syscommand]"},
    {L"focus", Focus, "focus --hwnd H"},
    {L"reg-read", RegRead, "reg-read --root HKLM|HKCU|HKU|HKCR --key K [--value V] [--view 64|32|default]"},
    {L"reg-values", RegValues, "reg-values --root R --key K [--view V]"},
    {L"reg-keys", RegKeys, "reg-keys --root R --key K [--view V]"},
    {L"reg-dump", RegDump, "reg-dump --root R [--key K] [--view V] [--skip SUB\\PATH;OTHER]"},
    {L"reg-write", RegWrite, "reg-write --root R --key K [--value V] [--type REG_SZ|REG_EXPAND_SZ|REG_DWORD] --data D [--view V]"},
    {L"reg-create-key", RegCreateKey, "reg-create-key --root R --key K [--view V]"},
    {L"reg-delete-key", RegDeleteKey, "reg-delete-key --root R --key K [--view V]"},
    {L"reg-delete-value", RegDeleteValue, "reg-delete-value --root R --key K [--value V] [--view V]"},
    {L"lnk", ResolveShortcut, "lnk --path FILE.lnk"},
    {L"hold-mapping", HoldMapping, "hold-mapping --name N --ms MS [--size BYTES]"},
    {L"hold-file", HoldFile, "hold-file --path FILE --ms MS   (open for reading; others may only read it)"},
    {L"security", PrintSecurity, "security --path PATH   (owner and DACL as SDDL)"},
    {L"processes", ListProcesses, "processes [--name FILE.exe]   (pid, parent and executable of each)"},
    {L"wait-process", WaitProcess, "wait-process --pid N [--timeout MS]   (its exit code once it has ended)"},
};

// Names of the options that take no value, handed to Args together with the words.
const std::set<std::wstring> kSwitches = {L"hidden", L"force", L"syscommand", L"or-hidden"};

void PrintUsage() {
    std::printf("usage: uidriver COMMAND [options]   (numbers: decimal or 0x hex)\n"
                "       uidriver serve   (tab-separated commands on stdin, see serve.h)\n");
    for (const auto& command : kCommands) std::printf("  %s\n", command.usage);
}

// Written in one fwrite of UTF-8 bytes; stderr is in binary mode, so the "\n" reaches the reader
// as a bare line feed.
void PrintError(const std::wstring& message) {
    std::string line = "uidriver: " + Utf8(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// A command that returns has succeeded and gives kOk; a failure leaves as the Failure that wmain
// catches. No return follows the last Fail, so that call must not come back.
int Run(const std::vector<std::wstring>& words) {
    Args args(words, kSwitches);
    if (args.Command() == L"help") {
        PrintUsage();
        return kOk;
    }
    for (const auto& command : kCommands) {
        if (args.Command() == command.name) {
            command.run(args);
            return kOk;
        }
    }
    Fail(kUsage, L"unknown command: " + args.Command() + L"; try: uidriver help");
}

}  // namespace
}  // namespace uidriver

int wmain(int argc, wchar_t** argv) {
    // Binary mode on all three streams keeps the UTF-8 bytes unchanged and stops "\n" from
    // becoming "\r\n"; stdin matters for serve, which reads its commands there.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::wstring> words(argv + 1, argv + argc);
    // Serve mode starts only when "serve" is the only word, with Run as the handler for each
    // command; "serve --x" goes to Run and fails as an unknown command.
    if (words.size() == 1 && words[0] == L"serve") return uidriver::Serve(uidriver::Run);
    // A Failure becomes a message on stderr, and its code becomes the exit status; no other
    // exception is caught here.
    try {
        return uidriver::Run(words);
    } catch (const uidriver::Failure& failure) {
        uidriver::PrintError(failure.message);
        return failure.code;
    }
}
