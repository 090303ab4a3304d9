#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "platform/fake/call_log.h"
#include "platform/folder_picker.h"

namespace platform::fake {

class FakeFolderPicker : public FolderPicker {
public:
    explicit FakeFolderPicker(CallLog& log) : log_(log) {}
    // Logs "PickFolder(title,preselected)" and gives `answer`.
    std::optional<PickedFolder> PickFolder(const std::string& title, unsigned titleCodePage,
                                           const std::string& preselected) override;

    struct Request {
        std::string title;
        unsigned titleCodePage = 0;
        std::string preselected;
    };
    std::vector<Request> requests;
    std::optional<std::string> answer;  // empty: the user cancels
    bool answerExact = true;            // false: the picked folder has no exact system path
    std::function<void()> onPick;       // called while the picker is open

private:
    CallLog& log_;
};

}  // namespace platform::fake
