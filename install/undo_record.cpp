/*
 * Turns each undo step into bytes and keeps it as a numbered binary value under a subkey of the
 * uninstall entry, so that a later setup or the uninstaller can read the journal back. StepBytes
 * writes the fields as little-endian four-byte numbers and length-prefixed byte runs.
 * StepFromBytes reads them back in the same order through Reader, which clears its ok flag rather
 * than read past the end. RecordStep and RecordSucceeded add to the key, and RewriteRecord
 * replaces the key as a whole. ReadRecord walks the values 0000, 0001 and on until the first one
 * that is missing or unreadable.
 */
#include "install/undo_record.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "common/common_settings.h"
#include "platform/registry.h"
#include "platform/service.h"

namespace {

constexpr const char* RecordSubkey = "\\Setup undo";
constexpr const char* SucceededValue = "Succeeded";
constexpr std::uint32_t BinaryType = 3;  // REG_BINARY
constexpr std::uint32_t DwordType = 4;   // REG_DWORD

// Under the uninstall entry, which both programs know: the uninstaller deletes it with the entry.
std::string RecordKey() {
    return std::string("\\") + CommonSettingsBlock::CurrentVersionKey + "Uninstall\\" + CommonSettings.ShortName +
           RecordSubkey;
}

// A registry object of its own, in the setup's view: the setup's holds the entry's key open.
std::unique_ptr<platform::Registry> RecordRegistry() {
    auto registry = platform::Use<platform::RegistryFactory>().CreateRegistry(CommonSettings.SetupRegistry->Access());
    registry->SetRootKey(platform::RootKey::LocalMachine);
    return registry;
}

// Names are fixed-width decimal, e.g. index 7 gives "0007". ReadRecord probes the values by the
// same names, so any gap in the numbering ends the read.
std::string StepName(std::size_t index) {
    char name[16];
    std::snprintf(name, sizeof name, "%04u", static_cast<unsigned>(index));
    return name;
}

// Writes little-endian: 0x01020304 is appended as the bytes 04 03 02 01, and Reader::Number
// reverses this.
void PutNumber(std::string& out, std::uint32_t n) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
}
void PutBytes(std::string& out, const std::string& bytes) {
    PutNumber(out, static_cast<std::uint32_t>(bytes.size()));
    out += bytes;
}
// A Text is kept as its piece count, then each piece's code page and its length-prefixed bytes, so
// a text that mixes code pages survives the round trip.
void PutText(std::string& out, const platform::Text& text) {
    PutNumber(out, static_cast<std::uint32_t>(text.Pieces().size()));
    for (const platform::Text::Piece& piece : text.Pieces()) {
        PutNumber(out, piece.codePage);
        PutBytes(out, piece.bytes);
    }
}

struct Reader {
    const std::string& in;
    std::size_t at = 0;
    bool ok = true;
    std::uint32_t Number() {
        // Comparing what remains, rather than at + 4 with the size, cannot overflow. ok stays
        // false after this, so StepFromBytes rejects the whole step.
        if (in.size() - at < 4) return ok = false, 0;
        std::uint32_t n = 0;
        for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
        at += 4;
        return n;
    }
    std::string Bytes() {
        const std::uint32_t size = Number();
        // A length larger than what remains fails the read instead of taking a short substring.
        if (!ok || in.size() - at < size) return ok = false, std::string();
        at += size;
        return in.substr(at - size, size);
    }
    platform::Text Text() {
        platform::Text text;
        const std::uint32_t pieces = Number();
        for (std::uint32_t i = 0; ok && i < pieces; ++i) {
            const std::uint32_t codePage = Number();
            const std::string bytes = Bytes();
            // Only a piece whose code page is RussianCodePage is rebuilt as such; a piece with any
            // other code page comes back as a plain Text of its bytes.
            text += codePage == platform::RussianCodePage ? platform::Text::Russian(bytes) : platform::Text(bytes);
        }
        return text;
    }
};

}  // namespace

// The field order must match StepFromBytes exactly: kind, path, aside, valueName, then a 1/0 flag,
// followed by the earlier value's type and bytes only when the flag is 1.
std::string StepBytes(const UndoStep& step) {
    std::string out;
    PutNumber(out, static_cast<std::uint32_t>(step.kind));
    PutText(out, step.path);
    PutText(out, step.aside);
    PutBytes(out, step.valueName);
    PutNumber(out, step.earlier ? 1 : 0);
    if (step.earlier) {
        PutNumber(out, step.earlier->type);
        PutBytes(out, step.earlier->bytes);
    }
    return out;
}

std::optional<UndoStep> StepFromBytes(const std::string& bytes) {
    Reader in{bytes};
    UndoStep step;
    const std::uint32_t kind = in.Number();
    // A kind number past the last enumerator means the bytes are not a step in this layout.
    if (kind > static_cast<std::uint32_t>(UndoStep::Kind::EntryValue)) return std::nullopt;
    step.kind = static_cast<UndoStep::Kind>(kind);
    step.path = in.Text();
    step.aside = in.Text();
    step.valueName = in.Bytes();
    // Any flag other than 1 is read as no earlier value.
    if (in.Number() == 1) {
        platform::RawValue earlier;
        earlier.type = in.Number();
        earlier.bytes = in.Bytes();
        step.earlier = earlier;
    }
    // Trailing bytes also reject the step, so a value of another layout, or one cut short, is
    // never taken as a step.
    if (!in.ok || in.at != bytes.size()) return std::nullopt;
    return step;
}

void RecordStep(std::size_t index, const UndoStep& step) {
    const auto registry = RecordRegistry();
    // A step that cannot be recorded is still undone by this run; only a run ended by force loses it.
    if (!registry->OpenKey(RecordKey(), true)) return;
    try {
        // A registry error is swallowed for the same reason: the in-memory journal still holds the
        // step.
        registry->WriteRaw(StepName(index), platform::RawValue{BinaryType, StepBytes(step)});
    } catch (const platform::RegistryError&) {
    }
}

void RecordSucceeded() {
    const auto registry = RecordRegistry();
    // The key is opened without create, so when no step was ever recorded nothing is marked as
    // succeeded.
    if (!registry->OpenKey(RecordKey(), false)) return;
    try {
        // ReadRecord looks only at whether this value is present, not at its content.
        registry->WriteRaw(SucceededValue, platform::RawValue{DwordType, std::string("\1\0\0\0", 4)});
    } catch (const platform::RegistryError&) {
    }
}

void RewriteRecord(const std::vector<UndoStep>& steps, bool succeeded) {
    const auto registry = RecordRegistry();
    // The key is deleted first, so neither steps beyond the new count nor an old success mark
    // survive; RecordStep creates the key again.
    registry->DeleteKey(RecordKey());
    for (std::size_t i = 0; i < steps.size(); ++i) RecordStep(i, steps[i]);
    // With no steps, the record stays absent even when succeeded is true.
    if (!steps.empty() && succeeded) RecordSucceeded();
}

std::optional<RecordedRun> ReadRecord() {
    const auto registry = RecordRegistry();
    if (!registry->OpenKey(RecordKey(), false)) return std::nullopt;
    RecordedRun run;
    // The value's presence alone marks the run as succeeded.
    run.succeeded = registry->ReadRaw(SucceededValue).has_value();
    // Reads index 0, 1 and on in order, so steps recorded after a missing index are never read.
    for (std::size_t i = 0;; ++i) {
        const std::optional<platform::RawValue> value = registry->ReadRaw(StepName(i));
        if (!value) break;
        // A step cut short while it was written is the last one; its change was not made yet.
        const std::optional<UndoStep> step = StepFromBytes(value->bytes);
        if (!step) break;
        run.steps.push_back(*step);
    }
    return run;
}
