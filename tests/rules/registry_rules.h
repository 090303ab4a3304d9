#pragma once
// The registry object's rules, checked on whichever realisation makes the object: the unit tests
// run them on the fake, rules_probe.exe on Windows' own registry (under Wine).
#include <string>
#include <vector>

#include "platform/registry.h"

namespace rules {

// Works in `scratchKey` below HKEY_CURRENT_USER, which it makes and deletes again; returns
// each rule that did not hold, empty when all held.
std::vector<std::string> CheckRegistryRules(platform::Registry& registry, const std::string& scratchKey);

}  // namespace rules
