// Characters, not bytes: the path helpers and the installation folder rule on a double-byte
// code page, where the second byte of a character can be 0x5C "\" or 0x7C "|", and on UTF-8.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/install_folder_rule.h"
#include "common/path_helpers.h"
#include "setup/wizard/target_folder.h"
#include "tests/unit/test_support.h"

namespace {

// "ソ" is 83 5C and "ポ" 83 7C in code page 932; "Морвален" in UTF-8 for 65001.
const std::string So = "\x83\x5C";
const std::string Po = "\x83\x7C";
const std::string Utf8Name = "\xD0\x9C\xD0\xBE\xD1\x80\xD0\xB2\xD0\xB0\xD0\xBB\xD0\xB5\xD0\xBD";

class DoubleByteCodePage : public PlatformTest {
protected:
    DoubleByteCodePage() { fake.system.ansiCodePage = 932; }
};

TEST_F(DoubleByteCodePage, ALastCharacterWhoseSecondByteIsABackslashGetsItsBackslash) {
    std::string folder = "C:\\Morvalen\\" + So;
    AppendBackslash(folder);
    EXPECT_EQ(folder, "C:\\Morvalen\\" + So + "\\");
    AppendBackslash(folder);
    EXPECT_EQ(folder, "C:\\Morvalen\\" + So + "\\");
}

TEST_F(DoubleByteCodePage, OnlyARealFinalBackslashIsRemoved) {
    EXPECT_EQ(WithoutTrailingBackslash("C:\\Morvalen\\" + So), "C:\\Morvalen\\" + So);
    EXPECT_EQ(WithoutTrailingBackslash("C:\\Morvalen\\" + So + "\\"), "C:\\Morvalen\\" + So);
    EXPECT_EQ(Marked(TextWithoutTrailingBackslash(platform::Text("C:\\Morvalen\\" + So))), "C:\\Morvalen\\" + So);
}

TEST_F(DoubleByteCodePage, TheUninstallStringsFolderEndsAtARealBackslash) {
    EXPECT_EQ(FolderOfUninstallString("C:\\Morvalen\\" + So + "\\uninstall.exe"), "C:\\Morvalen\\" + So + "\\");
    // The last character is "ソ": its second byte is no backslash to stop at.
    EXPECT_EQ(FolderOfUninstallString("C:\\Morvalen\\" + So), "C:\\Morvalen\\");
}

// Where a kept-aside name goes: each piece stepped by its own code page's characters.
TEST_F(DoubleByteCodePage, AFolderOfTextEndsAtARealSeparator) {
    EXPECT_EQ(Marked(TextFolderOf(platform::Text("C:\\A" + So + "x"))), "C:\\");
    EXPECT_EQ(Marked(TextFolderOf(platform::Text("C:\\" + So + "\\") + platform::Text::Russian("\xCC\xEE\\"))),
              "C:\\" + So + "\\");
    EXPECT_EQ(Marked(TextFolderOf(platform::Text("C:\\" + So + "\\") + platform::Text::Russian("\xCC\\\xEE.lnk"))),
              "C:\\" + So + "\\{1251:\xCC\\}");
    EXPECT_TRUE(TextFolderOf(platform::Text(So)).empty());
}

TEST_F(DoubleByteCodePage, StepsEndAtSeparatorsNotAtSecondBytes) {
    const std::string path = "C:\\" + So + "Morvalen\\x";
    EXPECT_EQ(platform::PathStepEnd(path, 3), 3 + So.size() + 8);
    EXPECT_EQ(PathRootLength("\\\\server" + So + "\\share\\Morvalen\\"), 17u);
}

TEST_F(DoubleByteCodePage, ASecondByteIsNoForbiddenCharacter) {
    EXPECT_FALSE(HasCharacterNamesCannotHold("Morvalen " + Po));
    EXPECT_TRUE(HasCharacterNamesCannotHold("Morvalen |"));
    EXPECT_TRUE(IsRemovableInstallFolder("C:\\Morvalen\\" + Po + "\\", "Morvalen"));
    EXPECT_TRUE(IsRemovableInstallFolder("C:\\Morvalen\\" + So + "\\", "Morvalen"));
}

TEST_F(DoubleByteCodePage, TheProductWordStartsAtACharacter) {
    // 83 4D is one character: the "M" after the lead byte is not the word's first letter, nor
    // is it folded to "m".
    EXPECT_FALSE(ContainsAsciiWord("C:\\\x83Morvalen\\", "Morvalen"));
    EXPECT_FALSE(IsRemovableInstallFolder("C:\\\x83Morvalen\\", "Morvalen"));
    EXPECT_EQ(platform::AsciiLowerCase("\x83MOrvalen"), "\x83Morvalen");
    EXPECT_TRUE(ContainsAsciiWord("C:\\" + So + "MORVALEN\\", "Morvalen"));
}

TEST_F(DoubleByteCodePage, TheSettingsPageTakesAFolderEndingInSo) {
    fake.files.AddDirectory("C:\\");
    const std::string folder = "C:\\Morvalen\\" + So + "\\";
    fake.log.Clear();
    EXPECT_EQ(EnsureTargetFolder(folder, "Morvalen"), InstallFolderState::Ready);
    EXPECT_TRUE(fake.files.DirectoryExists(folder));
    // Its second byte 5C is no separator: the levels looked at for links are the two folders.
    EXPECT_EQ(fake.log.Starting("Examine"), (std::vector<std::string>{"Examine(C:\\Morvalen)", "Examine(C:\\Morvalen)",
                                                                        "Examine(C:\\Morvalen\\" + So + ")"}));
}

// The fakes answer as Windows does on a double-byte system, so the tests above lean on them safely.
TEST_F(DoubleByteCodePage, TheFakeFileSystemMakesFoldersNamedSoAndPo) {
    fake.files.AddDirectory("C:\\");
    EXPECT_TRUE(fake.files.ForceDirectories("C:\\Morvalen\\" + Po + "\\" + So));
    EXPECT_TRUE(fake.files.DirectoryExists("C:\\Morvalen\\" + Po));
    EXPECT_TRUE(fake.files.DirectoryExists("C:\\Morvalen\\" + Po + "\\" + So));
    EXPECT_EQ(fake.files.Subfolders("C:\\Morvalen"), std::vector<std::string>{"C:\\Morvalen\\" + Po});
    EXPECT_FALSE(fake.files.CreateDirectory(platform::Text("C:\\Morvalen\\a|b")));
}

TEST_F(DoubleByteCodePage, TheFakeFileSystemFoldsOnlyWholeAsciiLetters) {
    // 83 41 and 83 61 are two characters whose second bytes are "A" and "a".
    fake.files.AddFile("C:\\T\\\x83\x41.txt", "x");
    EXPECT_TRUE(fake.files.FileExists(platform::Text("C:\\t\\\x83\x41.TXT")));
    EXPECT_FALSE(fake.files.FileExists(platform::Text("C:\\T\\\x83\x61.txt")));
}

TEST_F(DoubleByteCodePage, TheFakeSearchMatchesItsWildcardByCharacters) {
    fake.files.AddFile("C:\\T\\" + So + ".tmp", "s");
    fake.files.AddFile("C:\\T\\~mvpart.TMP", "p");
    fake.files.AddFile("C:\\T\\ab.tmp", "a");
    fake.files.AddFile("C:\\T\\notes.txt", "n");
    auto names = [&](const std::string& pattern) {
        std::vector<std::string> found;
        for (const platform::FoundFile& entry : fake.files.FindFiles(pattern, 0)) found.push_back(entry.name);
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(names("C:\\T\\?.tmp"), std::vector<std::string>{So + ".tmp"});
    EXPECT_EQ(names("C:\\T\\~MV*.tmp"), std::vector<std::string>{"~mvpart.TMP"});
    EXPECT_EQ(names("C:\\T\\*.txt"), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(names("C:\\T\\*.*"), (std::vector<std::string>{"ab.tmp", "notes.txt", "~mvpart.TMP", So + ".tmp"}));
}

TEST_F(PlatformTest, SingleByteCodePagesReadEveryByteAsACharacter) {
    // In Windows-1251 83 is "ѓ" and 5C a backslash of its own.
    std::string folder = "C:\\Morvalen\\" + So;
    AppendBackslash(folder);
    EXPECT_EQ(folder, "C:\\Morvalen\\" + So);
    EXPECT_EQ(WithoutTrailingBackslash(folder), "C:\\Morvalen\\\x83");
}

TEST_F(PlatformTest, Utf8NeedsNoLeadBytes) {
    // 65001: every byte of a character after its first is above 7F, so no byte of one is a
    // backslash or a forbidden character, and the system reports no lead bytes for it.
    fake.system.ansiCodePage = 65001;
    for (int byte = 0; byte < 256; ++byte) EXPECT_FALSE(fake.system.IsLeadByte(static_cast<unsigned char>(byte)));
    std::string folder = "C:\\" + Utf8Name + "\\Morvalen";
    AppendBackslash(folder);
    EXPECT_EQ(folder, "C:\\" + Utf8Name + "\\Morvalen\\");
    EXPECT_TRUE(IsRemovableInstallFolder(folder, "Morvalen"));
    EXPECT_EQ(FolderOfUninstallString(folder + "uninstall.exe"), folder);
}

}  // namespace
