#pragma once
#include "platform/text.h"

// The uninstaller's information box: English first, Russian second, as the error box.
void ShowInformationMessage(const platform::Text& englishText, const platform::Text& russianText);
