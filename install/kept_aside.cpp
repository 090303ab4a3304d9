#include "install/kept_aside.h"

#include <string>

#include "common/fresh_name.h"
#include "common/path_helpers.h"
#include "platform/files.h"
#include "platform/service.h"

namespace {

constexpr const char* KeptPrefix = "~mvkept";
constexpr const char* KeptSuffix = ".tmp";
constexpr int KeptNames = 9;

platform::FileSystem& Files() { return platform::Use<platform::FileSystem>(); }

bool MoveAside(const platform::Text& path, UndoJournal& journal) {
    const platform::Text aside = FreeNameBeside(path);
    if (aside.empty()) return false;
    UndoStep step = UndoStep::Made(UndoStep::Kind::MovedAside, path);
    step.aside = aside;
    journal.Record(step);
    if (Files().MoveAside(path, aside)) return true;
    journal.ForgetLast();
    return false;
}

}  // namespace

platform::Text FreeNameBeside(const platform::Text& path) {
    const platform::Text folder = TextFolderOf(path);
    for (int n = 1; n <= KeptNames; ++n) {
        const platform::Text candidate = folder + (KeptPrefix + std::to_string(n) + KeptSuffix);
        if (!NameInUse(candidate)) return candidate;
    }
    return {};
}

bool KeepAsideForNewFile(const platform::Text& path, UndoJournal& journal) {
    if (NameInUse(path)) return MoveAside(path, journal);
    journal.Record(UndoStep::Made(UndoStep::Kind::MadeFile, path));
    return true;
}

// A link in the folder's place is no folder of the product's: it is not moved, so nothing it names
// is deleted with what was kept aside (and Wine's rename would move what it names).
bool KeepFolderAside(const platform::Text& path, UndoJournal& journal) {
    if (!Files().DirectoryExists(path)) return true;
    return Files().Examine(TextWithoutTrailingBackslash(path)) == platform::PathEntry::Plain && MoveAside(path, journal);
}
