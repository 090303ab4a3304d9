/*
 * Shows message boxes in the interface language that CommonSettings.InterfaceIsRussian picks,
 * captioned with that language's display name. The error and warning helpers only choose the
 * flags. Russian strings are wrapped with Text::Russian before they reach the Unicode box.
 */
#include "common/messages.h"

#include "common/common_settings.h"
#include "platform/desktop.h"
#include "platform/service.h"
#include "platform/types.h"

using platform::Text;

int ShowRussianBox(const Text& text, const Text& caption, std::uint32_t flags) {
    // Owner 0 and the Russian language, whatever the interface language is.
    return platform::Use<platform::Desktop>().MessageBoxExW(0, text, caption, flags, platform::LanguageRussian);
}

void ShowBilingualTexts(const Text& englishText, const Text& russianText, std::uint32_t flags) {
    // The Russian caption is wrapped like the text; the English branch passes the display name as
    // it stands.
    if (CommonSettings.InterfaceIsRussian)
        ShowRussianBox(russianText, Text::Russian(CommonSettings.RussianDisplayName), flags);
    else
        platform::Use<platform::Desktop>().MessageBoxW(0, englishText, CommonSettings.EnglishDisplayName, flags);
}

void ShowBilingualMessage(const std::string& englishText, const std::string& russianText, std::uint32_t flags) {
    ShowBilingualTexts(englishText, Text::Russian(russianText), flags);
}

void ShowErrorMessage(const std::string& englishText, const std::string& russianText) {
    ShowBilingualMessage(englishText, russianText, ErrorBoxFlags);
}

void ShowWarningMessage(const std::string& englishText, const std::string& russianText) {
    ShowBilingualMessage(englishText, russianText, WarningBoxFlags);
}

void ShowNoRegistryAccess() { ShowErrorMessage("No access to system registry", "Нет доступа к системному реестру"); }
