/*
 * Answers folder picks from test settings, recording each request and running onPick before the
 * answer is read.
 */
#include "platform/fake/folder_picker_fake.h"

namespace platform::fake {

std::optional<PickedFolder> FakeFolderPicker::PickFolder(const std::string& title, unsigned titleCodePage,
                                                          const std::string& preselected) {
    log_.Add("PickFolder(" + title + "," + preselected + ")");
    requests.push_back(Request{title, titleCodePage, preselected});
    if (onPick) onPick();
    if (!answer) return std::nullopt;
    // An inexact pick returns an empty path flagged false, whatever text the answer holds.
    if (!answerExact) return PickedFolder{std::string(), false};
    return PickedFolder{*answer, true};
}

}  // namespace platform::fake
