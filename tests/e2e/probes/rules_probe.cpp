// rules_probe.exe [registry] [files]: the platform's shared rules checked on the Windows
// realisation, the same checks the unit tests run on the fakes. Prints the system's ANSI code
// page (the file system's rules are written for 932), then one JSON line per group of rules
// asked for, with the rules that did not hold; the Python test expects none.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/registry.h"
#include "platform/service.h"
#include "platform/win32/services.h"
#include "platform/win32/windows_api.h"
#include "tests/rules/file_system_rules.h"
#include "tests/rules/registry_rules.h"

namespace {

std::string JsonList(const std::vector<std::string>& items) {
    std::string json = "[";
    for (const std::string& item : items) {
        if (json.size() > 1) json += ", ";
        json += '"';
        for (char c : item) json += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
        json += '"';
    }
    return json + "]";
}

std::vector<std::string> CheckGroup(const std::string& group) {
    if (group == "registry") {
        const auto registry = platform::Use<platform::RegistryFactory>().CreateRegistry(platform::KeyAllAccess);
        return rules::CheckRegistryRules(*registry, "Software\\MorvalenRegistryRules");
    }
    return rules::CheckFileSystemRules(platform::Use<platform::FileSystem>(), "C:\\MorvalenFileRules");
}

}  // namespace

int main(int argc, char** argv) {
    platform::win32::Services services;
    std::printf("{\"acp\": %u}\n", ::GetACP());
    for (int i = 1; i < argc; ++i) {
        const std::string group = argv[i];
        if (group != "registry" && group != "files") {
            std::fprintf(stderr, "unknown group of rules: %s\n", group.c_str());
            return 2;
        }
        std::printf("{\"rules\": \"%s\", \"failed\": %s}\n", group.c_str(), JsonList(CheckGroup(group)).c_str());
    }
    return 0;
}
