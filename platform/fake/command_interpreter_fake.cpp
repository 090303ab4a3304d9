/*
 * Plays a batch script line by line. RunScript reads the file again for each line. Expanded turns
 * %% and %Name% into text and converts the literal runs from OEM. RunLine splits the line at & and
 * || outside quotes, and RunCommand carries out one command on the fake file system. Programs are
 * only recorded, except cmd.exe, whose /c argument is run as a further line; commands queued by
 * start /b run after the script ends, and every failed command is collected in failures.
 */
#include "platform/fake/command_interpreter_fake.h"

#include <algorithm>

#include "platform/path_steps.h"

namespace platform::fake {
namespace {

// Only spaces are trimmed; a text made only of spaces becomes empty.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The next word: a quoted text without its quotes, or up to the next space.
std::string TakeWord(std::string& rest) {
    rest = Trimmed(rest);
    std::string word;
    std::size_t end = 0;
    if (!rest.empty() && rest[0] == '"') {
        end = rest.find('"', 1);
        // An unclosed quote takes the rest as the word, e.g. "C:\a b with no closing quote gives
        // C:\a b and leaves nothing over.
        word = rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        end = end == std::string::npos ? rest.size() : end + 1;
    } else {
        end = rest.find(' ');
        if (end == std::string::npos) end = rest.size();
        word = rest.substr(0, end);
    }
    rest = rest.substr(end);
    return word;
}

// Names are matched as Windows matches them, letter case ignored.
std::string Lower(const std::string& text) { return AsciiLowerCase(text); }

}  // namespace

std::string FakeCommandInterpreter::Expanded(const std::string& line) const {
    std::string expanded, literal;
    auto flush = [&] {
        // Literal runs are converted from OEM before a variable is inserted, so the variable's own
        // value is never converted.
        expanded += oem_.OemToChar(literal);
        literal.clear();
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '%') {
            literal += line[i];
            continue;
        }
        if (i + 1 < line.size() && line[i + 1] == '%') {
            literal += '%';
            ++i;
            continue;
        }
        const std::size_t end = line.find('%', i + 1);
        // A lone % with no closing one is dropped, and the characters after it are read on as
        // literal text.
        if (end == std::string::npos) continue;
        flush();
        // An unset variable expands to nothing.
        expanded += system_.GetEnvironmentVariable(line.substr(i + 1, end - i - 1)).value_or("");
        i = end;
    }
    flush();
    return expanded;
}

std::string FakeCommandInterpreter::Resolved(const std::string& path) const {
    // A drive letter and a colon mark an absolute path; anything else is taken as relative to the
    // current folder.
    if (path.size() > 1 && path[1] == ':') return path;
    return directory_ + "\\" + path;
}

bool FakeCommandInterpreter::RunCommand(const std::string& text) {
    std::string rest = text;
    // Only the first " > nul" outside quotes is removed, judged by an even count of quotes before
    // it, so the redirection does not end up in a word or an argument.
    for (std::size_t at = rest.find(" > nul"); at != std::string::npos; at = rest.find(" > nul", at + 1))
        if (std::count(rest.begin(), rest.begin() + at, '"') % 2 == 0) {
            rest.erase(at, 6);
            break;
        }
    const std::string word = TakeWord(rest);
    const std::string command = Lower(word);
    if (command == "@echo") return true;
    if (command == "cd") {
        // Only cd .. is understood; any other target fails.
        if (Trimmed(rest) != "..") return false;
        // Drops the last folder, e.g. "C:\a\b" becomes "C:\a". With no backslash left,
        // find_last_of gives npos and the folder stays as it was.
        directory_ = directory_.substr(0, directory_.find_last_of('\\'));
        return true;
    }
    if (command == "del") {
        const std::string path = Resolved(TakeWord(rest));
        if (!files_.FileExists(path)) return false;
        const std::uint32_t attributes = files_.Attributes(path);
        if (attributes & (FileAttributeHidden | FileAttributeSystem)) return false;  // "Could Not Find"
        if (attributes & FileAttributeReadOnly) return false;                        // "Access is denied"
        return files_.DeleteFile(path);
    }
    if (command == "rd") {
        std::string argument = TakeWord(rest);
        if (argument == "/s") {
            // rd /s takes three words; the second is skipped whatever it is.
            TakeWord(rest);  // /q
            const std::string path = Resolved(TakeWord(rest));
            if (!files_.DirectoryExists(path)) return false;
            // Once the folder exists, removing the tree counts as success.
            files_.RemoveTree(path);
            return true;
        }
        // Without /s, the word is the folder itself and goes to RemoveDirectory.
        return files_.RemoveDirectory(Resolved(argument));
    }
    if (command == "start") {
        TakeWord(rest);  // the title
        // Only start with a title followed by /b is accepted; the rest is queued and run by
        // RunScript after the last line.
        if (TakeWord(rest) != "/b") return false;
        background_.push_back(Trimmed(rest));
        return true;
    }
    // A program: a name without a folder would be looked for in the working folder first.
    programs.push_back(word + rest);
    // A bare name is recorded and counts as success without being looked up.
    if (word.find('\\') == std::string::npos) return true;
    if (Lower(word.substr(word.find_last_of('\\') + 1)) == "cmd.exe") {
        std::string arguments = rest;
        while (!arguments.empty()) {
            const std::string option = TakeWord(arguments);
            // Only the word right after /c is run, quoted or up to a space, and its result becomes
            // this command's result.
            if (Lower(option) == "/c") return RunLine(TakeWord(arguments));
        }
    }
    return true;
}

// Commands joined by & run one after the other, those after || only when the one before failed.
bool FakeCommandInterpreter::RunLine(const std::string& line) {
    bool quoted = false, skipNext = false, succeeded = true;
    std::string command;
    auto run = [&](bool onlyOnFailure) {
        if (!skipNext) {
            const std::string trimmed = Trimmed(command);
            // An empty command, e.g. from a trailing &, counts as success.
            succeeded = trimmed.empty() || RunCommand(trimmed);
            if (!succeeded) failures.push_back(trimmed);
        }
        // After ||, the next command is skipped when this one succeeded. A skipped command keeps
        // the earlier result, which also decides the skip after it.
        skipNext = onlyOnFailure && succeeded;
        command.clear();
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The quote toggles before the split checks, so & and || inside quotes stay part of the
        // command.
        if (line[i] == '"') quoted = !quoted;
        if (!quoted && line.compare(i, 2, "||") == 0) {
            run(true);
            ++i;
        } else if (!quoted && line[i] == '&') {
            run(false);
        } else {
            command += line[i];
        }
    }
    run(false);
    // The line's result is that of the last command that ran.
    return succeeded;
}

void FakeCommandInterpreter::RunScript(const std::string& script, const std::string& directory) {
    directory_ = directory;
    while (!directory_.empty() && directory_.back() == '\\') directory_.pop_back();
    std::size_t offset = 0;
    for (;;) {
        // offset is kept across rereads, so a file changed meanwhile is read on from the same byte
        // position.
        const std::string* text = files_.FileContent(script);
        if (text == nullptr || offset >= text->size()) break;  // "The batch file cannot be found."
        std::size_t end = text->find("\r\n", offset);
        if (end == std::string::npos) end = text->size();
        const std::string line = text->substr(offset, end - offset);
        // Skips the CR LF. A last line without one sets offset past the end, which ends the loop.
        offset = end + 2;
        RunLine(Expanded(line));
    }
    // Background commands run after the script, in the order they were started, each through
    // RunCommand alone, so an & inside them is not split.
    for (const std::string& started : background_) RunCommand(started);
}

}  // namespace platform::fake
