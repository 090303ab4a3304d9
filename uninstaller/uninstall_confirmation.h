#pragma once
#include <cstdint>
#include <string>

#include "platform/text.h"

constexpr std::uint32_t ConfirmationBoxFlags = 0x42124;  // Yes/No, question, No by default, task-modal, topmost

// The folder is the system's text inside the Windows-1251 one.
platform::Text RussianConfirmationText(const std::string& installFolder);
std::string EnglishConfirmationText(const std::string& installFolder);

// Asks in the interface language whether to uninstall; true only for Yes.
bool UserConfirmsUninstall();
