/*
 * Runs the file-system rules against whatever platform::FileSystem it is given, inside one scratch
 * folder, and returns the text of each rule that failed, in the order checked. Found and
 * RemoveTree see the folder only through the object's own search, so they rely on the same reading
 * of names that the rules test. The steps run in a fixed order: clear leftovers, make the folder,
 * check names with 932 second bytes, forbidden single bytes, letter case and the wildcard search,
 * then delete everything and confirm it is gone.
 */
#include "tests/rules/file_system_rules.h"

#include <algorithm>

#include "platform/path_steps.h"

namespace rules {
namespace {

using platform::FileSystem;
using platform::FoundFile;
using platform::Text;
using Names = std::vector<std::string>;

// Code page 932: "ソ" 83 5C and "ポ" 83 7C; "ア" 83 41 and "ツ" 83 61, two characters whose
// second bytes are "A" and "a".
const std::string So = "\x83\x5C";
const std::string Po = "\x83\x7C";
const std::string KatakanaA = "\x83\x41";
const std::string KatakanaTsu = "\x83\x61";

// Used as the search's attributes so that folders and hidden or system entries are asked for as
// well as plain files.
constexpr std::uint32_t EveryKind =
    platform::FileAttributeDirectory | platform::FileAttributeHidden | platform::FileAttributeSystem;

class Checks {
public:
    void That(bool held, const std::string& rule) {
        // Only a rule that did not hold is kept, so an empty list means every check passed.
        if (!held) failed.push_back(rule);
    }
    std::vector<std::string> failed;
};

// The names a search returns, "." and ".." left out, sorted: the file system's order is its own.
Names Found(FileSystem& files, const std::string& pattern, std::uint32_t attributes = EveryKind) {
    Names names;
    for (const FoundFile& entry : files.FindFiles(pattern, attributes))
        if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
    // std::string compares bytes as unsigned char, so a name starting with 83 sorts after every
    // ASCII name; the expected lists below are written in that order.
    std::sort(names.begin(), names.end());
    return names;
}

// Deletes the folder with everything in it, found by the search itself.
void RemoveTree(FileSystem& files, const std::string& folder) {
    // Depth first: each subfolder is emptied by the recursive call before its own RemoveDirectory,
    // and no call's result is checked.
    for (const FoundFile& entry : files.FindFiles(folder + "\\*", EveryKind)) {
        if (entry.name == "." || entry.name == "..") continue;
        const std::string path = folder + "\\" + entry.name;
        if (entry.IsDirectory())
            RemoveTree(files, path);
        else
            files.DeleteFile(path);
    }
    files.RemoveDirectory(folder);
}

bool Write(FileSystem& files, const std::string& path) { return files.WriteFile(Text(path), "x", 1); }

}  // namespace

std::vector<std::string> CheckFileSystemRules(FileSystem& files, const std::string& scratch) {
    Checks check;
    // Clears whatever an earlier, interrupted run left, so the creation just below starts from
    // nothing.
    RemoveTree(files, scratch);
    check.That(files.CreateDirectory(Text(scratch)), "the scratch folder is made");

    // A second byte is no forbidden character and no separator.
    const std::string po = scratch + "\\" + Po;
    check.That(files.CreateDirectory(Text(po)) && files.DirectoryExists(Text(po)), "a folder named Po (83 7C) is made");
    check.That(files.CreateDirectory(Text(po + "\\" + So)) && files.DirectoryExists(Text(po + "\\" + So)),
               "a folder named So (83 5C) is made in it");
    check.That(Found(files, scratch + "\\*") == Names{Po} && Found(files, po + "\\*") == Names{So},
               "So is made inside Po, each one folder");
    // So's second byte is 5C: read by bytes, this path would split into an extra level ending at
    // 83.
    check.That(files.ForceDirectories(scratch + "\\" + So + "\\" + Po) &&
                   files.DirectoryExists(Text(scratch + "\\" + So + "\\" + Po)),
               "a path through So and Po is made level by level");
    // The same bytes alone are what no name holds.
    for (const char* forbidden : {"|", "<", ">", "\"", "?", "*"}) {
        const std::string path = scratch + "\\a" + forbidden + "b";
        check.That(!files.CreateDirectory(Text(path)) && !files.DirectoryExists(Text(path)),
                   std::string("a folder named a") + forbidden + "b is refused");
    }

    // Letter case: whole ASCII letters fold, a second byte never does.
    const std::string cased = scratch + "\\Case";
    check.That(files.CreateDirectory(Text(cased)) && Write(files, cased + "\\" + KatakanaA + ".txt"),
               "a file named A-katakana (83 41) is written");
    // Lowers the folder's ASCII letters and asks for .TXT, while the 83 41 name stays byte for
    // byte.
    check.That(files.FileExists(Text(platform::AsciiLowerCase(cased) + "\\" + KatakanaA + ".TXT")),
               "a name is found in other ASCII letter cases");
    // Folding 41 to 61 byte by byte would make this name match the file just written.
    check.That(!files.FileExists(Text(cased + "\\" + KatakanaTsu + ".txt")),
               "83 61 is another character than 83 41, not its lower case");
    check.That(Write(files, cased + "\\" + KatakanaTsu + ".txt") &&
                   Found(files, cased + "\\*") == Names{KatakanaA + ".txt", KatakanaTsu + ".txt"},
               "83 41 and 83 61 are two files side by side");

    // The search matches its wildcard by characters, letter case folded.
    const std::string searched = scratch + "\\Search";
    files.CreateDirectory(Text(searched));
    const Names every{"ab.tmp", "notes.txt", "readme", "~mvpart.TMP", So + ".tmp"};
    bool written = true;
    // Write comes before the && so every file is attempted even after one fails.
    for (const std::string& name : every) written = Write(files, searched + "\\" + name) && written;
    check.That(written, "the files to search are written");
    // So is two bytes but one character, so only it matches; ab.tmp has two characters before the
    // dot.
    check.That(Found(files, searched + "\\?.tmp") == Names{So + ".tmp"}, "? matches So, one character");
    // Read by bytes, 5C would end a folder named 83 and leave .* as the pattern.
    check.That(Found(files, searched + "\\" + So + ".*") == Names{So + ".tmp"},
               "a pattern starting with So is no folder ending at its second byte");
    check.That(Found(files, searched + "\\~MV*.tmp") == Names{"~mvpart.TMP"}, "* matches a run, letter case folded");
    check.That(Found(files, searched + "\\*.txt") == Names{"notes.txt"}, "*.txt matches only its extension");
    // readme has no dot and still counts, so the result is all five names.
    check.That(Found(files, searched + "\\*.*") == every, "*.* matches every name, with a dot or without");

    RemoveTree(files, scratch);
    check.That(!files.DirectoryExists(Text(scratch)), "the scratch folder is deleted again");
    return check.failed;
}

}  // namespace rules
