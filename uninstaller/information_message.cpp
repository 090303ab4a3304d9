/*
 * Shows an information box with both texts through ShowBilingualTexts.
 */
#include "uninstaller/information_message.h"

#include "common/messages.h"

void ShowInformationMessage(const platform::Text& englishText, const platform::Text& russianText) {
    ShowBilingualTexts(englishText, russianText, InformationBoxFlags);
}
