// Many generated folder texts typed on the settings page. Whatever the form accepts, the
// uninstaller, started on the entry the setup writes, finds as the same folder and offers to
// remove; and no folder that the uninstaller's check refused before the rule was shared is
// removable now. The oracle below is that check written out again independently.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/common_settings.h"
#include "common/install_folder_rule.h"
#include "common/system_identification.h"
#include "install/installed_files.h"
#include "platform/fake/fakes.h"
#include "platform/fake/form_fake.h"
#include "setup/product_constants.h"
#include "setup/wizard/MVSetupForm.h"
#include "setup/wizard/setup_form_results.h"
#include "tests/unit/test_machine.h"
#include "uninstaller/uninstall_context.h"
#include "uninstaller/uninstall_run.h"

namespace {

using platform::RootKey;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> SplitAtSeparators(const std::string& text) {
    std::vector<std::string> parts(1);
    for (char c : text)
        if (IsSeparator(c))
            parts.emplace_back();
        else
            parts.back() += c;
    return parts;
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The uninstaller's folder check as it stood before the rule moved to common/: a drive letter
// with colon and separator, or two separators, a server (not "?" or ".") and a share, then at
// least one step; no empty step, none of only dots and spaces, no control character or
// :*?"<>| in a step; the product word below the root.
bool RemovableBeforeTheSharedRule(const std::string& folder) {
    std::size_t root = 0;
    const bool letter = !folder.empty() && ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'));
    if (folder.size() >= 3 && letter && folder[1] == ':' && IsSeparator(folder[2])) {
        root = 3;
    } else if (folder.size() >= 3 && IsSeparator(folder[0]) && IsSeparator(folder[1]) && folder[2] != '?' &&
               folder[2] != '.') {
        const std::vector<std::string> parts = SplitAtSeparators(folder.substr(2));
        if (parts.size() < 3 || parts[0].empty() || parts[1].empty()) return false;
        root = 2 + parts[0].size() + 1 + parts[1].size() + 1;
    } else {
        return false;
    }
    const std::string below = folder.substr(root);
    if (below.empty()) return false;
    std::vector<std::string> steps = SplitAtSeparators(below);
    if (IsSeparator(below.back())) steps.pop_back();  // a final separator closes the last step
    for (const std::string& step : steps) {
        if (step.empty() || step.find_first_not_of(". ") == std::string::npos) return false;
        for (unsigned char c : step)
            if (c < 0x20 || std::string(":*?\"<>|").find(static_cast<char>(c)) != std::string::npos) return false;
    }
    return Lower(below).find("morvalen") != std::string::npos;
}

// Folder texts a person might type, and some no one should: drive, share and device roots,
// single and doubled separators of both kinds, "." and ".." steps, the product word in each
// position and letter case, and lengths around the longest folder the setup accepts.
class FolderTexts {
public:
    // Half of the texts are plausible ones, built only of ordinary pieces; the rest of any piece.
    std::string Next() {
        const bool plain = Number(0, 1) == 0;
        std::string text = Pick(plain ? PlainRoots : Roots);
        const int steps = Number(0, 4);
        const int padded = Number(0, 3) == 0 ? Number(0, steps) : -1;  // where a long step goes
        for (int i = 0; i <= steps; ++i) {
            if (i == padded) text += PaddingMark;
            if (i < steps)
                text += Pick(plain ? PlainSteps : Steps) + (i + 1 < steps ? Pick(plain ? PlainSeparators : Separators) : "");
        }
        text += Pick(plain ? PlainEndings : Endings);
        const std::size_t mark = text.find(PaddingMark);
        if (mark != std::string::npos) {
            // Aim the whole text at a length around the limit of 246 + a backslash.
            const std::size_t aim = static_cast<std::size_t>(Number(240, 252));
            const std::size_t others = text.size() - 1;
            text.replace(mark, 1, aim > others ? std::string(aim - others, 'x') : std::string("x"));
        }
        return text;
    }

private:
    static constexpr char PaddingMark = '\x01';
    static inline const std::vector<std::string> Roots{
        "C:\\", "c:\\", "C:/", "D:\\", "C:\\\\", "C:", "\\", "/", "", "Q:\\", "1:\\", "\\\\server\\share\\",
        "//server/share/", "\\\\server/share\\", "\\\\server\\share\\\\", "\\\\Morvalen\\share\\",
        "\\\\server\\MORVALEN\\", "\\\\morvalen\\morvalen\\", "\\\\?\\C:\\", "\\\\.\\C:\\",
        "\\\\?\\UNC\\server\\share\\", "\\\\server\\", "\\\\", "\\\\.\\pipe\\"};
    static inline const std::vector<std::string> Steps{
        "Apps", "Program Files", "Morvalen", "MORVALEN", "morvalen", "mOrVaLeN", "Morvalen-old", "old morvalen 2",
        "Morval", "Морвален", ".", "..", "...", ". ", " ", "", "Windows", "a:b", "Morvalen?", "Morvalen.",
        " Morvalen", "x", "Morvalen\t", "Morvalen & (x) ^ 100%"};
    static inline const std::vector<std::string> Separators{"\\", "\\", "\\", "/", "\\\\", "//", "\\/", "/\\"};
    static inline const std::vector<std::string> Endings{"", "", "\\", "/", "\\\\", "\\.", "\\..", "/."};
    static inline const std::vector<std::string> PlainRoots{"C:\\", "c:\\", "D:\\", "C:/", "\\\\server\\share\\",
                                                            "//server/share/"};
    static inline const std::vector<std::string> PlainSteps{"Apps", "Program Files", "Morvalen", "MORVALEN",
                                                            "mOrVaLeN", "Morvalen-old", "old morvalen 2", "Морвален",
                                                            "Windows", "x", "Morvalen & (x) ^ 100%"};
    static inline const std::vector<std::string> PlainSeparators{"\\", "/"};
    static inline const std::vector<std::string> PlainEndings{"", "\\"};

    int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    const std::string& Pick(const std::vector<std::string>& from) {
        return from[static_cast<std::size_t>(Number(0, static_cast<int>(from.size()) - 1))];
    }

    std::mt19937 random_{20261212};
};

// One machine with a fresh setup on its settings page, and later the uninstaller on it.
class Machine : public TestMachine {
public:
    Machine() {
        for (const char* root : {"C:\\", "D:\\", "\\\\server\\share", "\\\\Morvalen\\share", "\\\\server\\MORVALEN",
                                 "\\\\morvalen\\morvalen"})
            fake.files.AddDirectory(root);
        fake.files.AddDirectory(ProgramFiles);
        fake.registry.SetString(RootKey::LocalMachine, CurrentVersion, "ProgramFilesDir", WithoutBackslash(ProgramFiles));
        fake.system.lcid = 0x0419;
        CommonInitialization();
        CommonSettings.SetIdentity(MorvalenIdentity());
        CommonSettings.TargetFolder = InstallFolder;
        forms.application.CreateForm(form);
        form.LicenceCheckBox.checked = true;
        form.LicenceCheckBox.Click();
        form.NextBitBtn.Click();
    }
    ~Machine() {
        UninstallContext = UninstallContextBlock{};
        CommonSettings = CommonSettingsBlock{};
    }

    // Types the folder and presses "Далее": whether the form closed confirmed, without a warning.
    bool FormAccepts(const std::string& typed) {
        form.PathLabeledEdit.text = typed;
        form.NextBitBtn.Click();
        const bool accepted = SettingsConfirmed && forms.application.host.closed;
        EXPECT_EQ(accepted, fake.desktop.boxes.empty()) << typed;
        return accepted;
    }

    // The entry as the installation writes it, then the uninstaller's context and run up to its
    // first box, answered No. Returns the folder the uninstaller took and whether it asked.
    std::pair<std::string, bool> UninstallerOffersToRemove() {
        fake.registry.SetString(RootKey::LocalMachine, Entry, "UninstallString",
                                CommonSettings.TargetFolder + UninstallerFileName);
        fake.desktop.boxes.clear();
        fake.desktop.answers = {platform::IdNo};
        if (!BuildUninstallContext()) return {"", false};
        RunUninstall();
        const bool asked = fake.desktop.boxes.size() == 1 && fake.desktop.boxes[0].caption == "Подумайте лучше";
        return {UninstallContext.InstallFolder, asked};
    }

    platform::fake::FakePlatform fake;
    platform::fake::FakeFormPlatform forms{fake.log};
    TSetupForm form;
};

constexpr int GeneratedFolders = 20000;

TEST(FolderRuleProperty, WhatTheFormAcceptsTheUninstallerRemovesAndNothingRefusedBeforeBecomesRemovable) {
    // The rule steps through characters of the system's code page (here Windows-1251).
    platform::fake::CallLog log;
    platform::fake::FakeSystem system{log};
    platform::ServiceScope<platform::System> systemScope{system};
    FolderTexts texts;
    const std::size_t longestAllowed = 259 - LongestInstalledFileName("Morvalen");
    int accepted = 0, refused = 0;
    std::size_t longestAccepted = 0;
    for (int i = 0; i < GeneratedFolders; ++i) {
        const std::string typed = texts.Next();
        for (const std::string& folder : {typed, typed + "\\"})
            EXPECT_TRUE(RemovableBeforeTheSharedRule(folder) || !IsRemovableInstallFolder(folder, "Morvalen"))
                << "removable now, refused before: " << folder;

        Machine machine;
        if (!machine.FormAccepts(typed)) {
            ++refused;
            continue;
        }
        ++accepted;
        const std::string written = CommonSettings.TargetFolder;
        longestAccepted = std::max(longestAccepted, written.size());
        EXPECT_LE(written.size(), longestAllowed) << typed;
        EXPECT_TRUE(RemovableBeforeTheSharedRule(written)) << typed;
        const auto [uninstallFolder, asked] = machine.UninstallerOffersToRemove();
        EXPECT_EQ(uninstallFolder, written) << typed;
        EXPECT_TRUE(asked) << typed;
    }
    // The texts reach both answers and the exact length limit.
    EXPECT_GT(accepted, GeneratedFolders / 20);
    EXPECT_GT(refused, GeneratedFolders / 2);
    EXPECT_EQ(longestAccepted, longestAllowed);
}

}  // namespace
