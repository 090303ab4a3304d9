#pragma once
#include <cstdint>
#include <string>

#include "platform/text.h"

constexpr std::uint32_t ErrorBoxFlags = 0x200010;        // service notification, error icon
constexpr std::uint32_t WarningBoxFlags = 0x42030;       // topmost, task-modal, warning icon
constexpr std::uint32_t InformationBoxFlags = 0x42040;   // topmost, task-modal, information icon

// Shows the text of the interface language: English first, Russian second. The boxes are
// Unicode: each piece of a text reaches Windows converted from its own code page.
void ShowBilingualTexts(const platform::Text& englishText, const platform::Text& russianText, std::uint32_t flags);
// The usual case: an English text in the system's code page, a Russian one in Windows-1251.
void ShowBilingualMessage(const std::string& englishText, const std::string& russianText, std::uint32_t flags);
void ShowErrorMessage(const std::string& englishText, const std::string& russianText);
// The error box of a registry value that could not be read, which ends either program.
void ShowNoRegistryAccess();
void ShowWarningMessage(const std::string& englishText, const std::string& russianText);

// A Russian box whatever the interface: no owner, Russian buttons.
int ShowRussianBox(const platform::Text& text, const platform::Text& caption, std::uint32_t flags);
