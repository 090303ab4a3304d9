#include "install/kept_aside.h"

#include <string>

#include "common/path_helpers.h"
#include "platform/files.h"
#include "platform/service.h"

namespace {

constexpr const char* KeptPrefix = "~mvkept";
constexpr const char* KeptSuffix = ".tmp";
constexpr int KeptNames = 9;

platform::FileSystem& Files() { return platform::Use<platform::FileSystem>(); }

// The path up to and with the backslash before its last name; a final backslash is not a name's end.
platform::Text FolderOf(const platform::Text& path) {
    std::string joined = path.Joined();
    while (!joined.empty() && joined.back() == '\\') joined.pop_back();
    const std::size_t slash = joined.find_last_of('\\');
    const std::size_t keep = slash == std::string::npos ? 0 : slash + 1;
    // Cut piece by piece, so that every piece keeps its code page.
    platform::Text folder;
    std::size_t taken = 0;
    for (const platform::Text::Piece& piece : path.Pieces()) {
        if (taken >= keep) break;
        const std::string bytes = piece.bytes.substr(0, keep - taken);
        folder += piece.codePage == platform::RussianCodePage ? platform::Text::Russian(bytes) : platform::Text(bytes);
        taken += piece.bytes.size();
    }
    return folder;
}

bool Exists(const platform::Text& path) { return Files().FileExists(path) || Files().DirectoryExists(path); }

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
    const platform::Text folder = FolderOf(path);
    for (int n = 1; n <= KeptNames; ++n) {
        const platform::Text candidate = folder + (KeptPrefix + std::to_string(n) + KeptSuffix);
        if (!Exists(candidate)) return candidate;
    }
    return {};
}

bool KeepAsideForNewFile(const platform::Text& path, UndoJournal& journal) {
    if (Exists(path)) return MoveAside(path, journal);
    journal.Record(UndoStep::Made(UndoStep::Kind::MadeFile, path));
    return true;
}

// A link in the folder's place is no folder of the product's: it is not moved, so nothing it names
// is deleted with what was kept aside (and Wine's rename would move what it names).
bool KeepFolderAside(const platform::Text& path, UndoJournal& journal) {
    if (!Files().DirectoryExists(path)) return true;
    return Files().Examine(TextWithoutTrailingBackslash(path)) == platform::PathEntry::Plain && MoveAside(path, journal);
}
