/*
 * Drives a platform::Registry through one fixed sequence below HKEY_CURRENT_USER and returns the
 * text of each rule that failed. The steps share the object's open key, so each check depends on
 * what the step before it left open: Child is made below scratch only because scratch is open at
 * that point. Checks adds Throws, which expects a RegistryError with an exact message.
 */
#include "tests/rules/registry_rules.h"

namespace rules {
namespace {

using platform::RegistryError;
using platform::RootKey;

class Checks {
public:
    void That(bool held, const std::string& rule) {
        if (!held) failed.push_back(rule);
    }
    // The call throws RegistryError with this message.
    template <class Call>
    void Throws(Call call, const std::string& message, const std::string& rule) {
        try {
            call();
            failed.push_back(rule + " (nothing thrown)");
        } catch (const RegistryError& error) {
            That(error.what() == message, rule + " (thrown: " + error.what() + ")");
        }
    }
    std::vector<std::string> failed;
};

}  // namespace

std::vector<std::string> CheckRegistryRules(platform::Registry& registry, const std::string& scratchKey) {
    Checks check;
    // The leading backslash makes every later open of scratch start at the root, whatever key is
    // open.
    const std::string scratch = "\\" + scratchKey;
    registry.SetRootKey(RootKey::CurrentUser);
    // Setting the root first and then deleting, with the result ignored, clears a key left by an
    // earlier run.
    registry.DeleteKey(scratch);

    check.That(!registry.OpenKey(scratch, false), "a missing key is not opened without creating");
    check.That(!registry.KeyIsOpen(), "a key that was not opened is not open");
    check.That(registry.OpenKey(scratch, true), "a missing key is made when creating");
    registry.WriteString("Text", platform::Text("value"));
    registry.WriteInteger("Number", 7);
    check.That(registry.ReadString("Text") == "value", "a text value reads back");
    check.That(registry.ValueExists("Number"), "a number value exists");
    check.That(!registry.ValueExists("Missing"), "a missing value does not exist");
    // A missing value reads as empty text, while a value of another type throws, as the next check
    // shows.
    check.That(registry.ReadString("Missing").empty(), "a missing value reads as \"\"");
    check.Throws([&] { registry.ReadString("Number"); }, "Invalid data type for 'Number'",
                 "a value that is not text throws on reading");
    check.That(registry.DeleteValue("Number") && !registry.ValueExists("Number"), "a value is deleted");
    check.That(!registry.DeleteValue("Number"), "a missing value is not deleted");

    // Relative to the open key, or from the root with a leading backslash.
    check.That(registry.OpenKey("Child", true), "a relative path is made below the open key");
    registry.WriteString("Inner", platform::Text("child"));
    check.That(registry.OpenKey(scratch + "\\Child", false) && registry.ReadString("Inner") == "child",
               "a relative path led below the open key");

    // A failed open leaves no key open: the old key's values are gone and a write fails.
    check.That(registry.OpenKey(scratch, false), "the scratch key opens again");
    // Absent is looked for below the scratch key just opened.
    check.That(!registry.OpenKey("Absent", false), "a missing relative key is not opened");
    check.That(!registry.KeyIsOpen(), "a failed open closes the key that was open");
    check.That(!registry.ValueExists("Text") && registry.ReadString("Text").empty(),
               "after a failed open the old key's values are not read");
    check.Throws([&] { registry.WriteString("Text", platform::Text("again")); }, "Failed to set data for 'Text'",
                 "after a failed open a write fails");

    // Setting the root closes the open key.
    check.That(registry.OpenKey(scratch, false), "the scratch key opens once more");
    // The root is set to the one already in use, and the key closes anyway.
    registry.SetRootKey(RootKey::CurrentUser);
    check.That(!registry.KeyIsOpen() && !registry.ValueExists("Text"), "setting the root closes the open key");

    // A key is deleted with its subkeys; then it cannot be opened.
    check.That(registry.DeleteKey(scratch), "a key with a subkey is deleted");
    check.That(!registry.OpenKey(scratch, false), "a deleted key is not opened");
    check.That(!registry.DeleteKey(scratch), "a missing key is not deleted");
    return check.failed;
}

}  // namespace rules
