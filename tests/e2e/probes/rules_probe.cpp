// rules_probe.exe: the platform's shared rules checked on the Windows realisation, the same
// checks the unit tests run on the fakes. Prints one JSON line per group of rules with the
// rules that did not hold; the Python test expects none.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/service.h"
#include "platform/win32/services.h"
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

}  // namespace

int main() {
    platform::win32::Services services;
    const auto registry = platform::Use<platform::RegistryFactory>().CreateRegistry(platform::KeyAllAccess);
    const std::vector<std::string> failed = rules::CheckRegistryRules(*registry, "Software\\MorvalenRegistryRules");
    std::printf("{\"rules\": \"registry\", \"failed\": %s}\n", JsonList(failed).c_str());
    return 0;
}
