#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/text.h"

// Whether anything (a file, a folder, a link) already has this name. The attribute query answers
// for a link itself, not for what it names.
bool NameInUse(const platform::Text& path);

// What a failure of `make` on a free name leads to: another name (cheap attempts, which may fail
// for a name taken meanwhile), or the end (a costly one, such as writing a large file).
enum class AfterFailure { TryAnotherName, GiveUp };

// Makes something new in `folder` under a name nobody can foresee: `prefix`, the hex digits of
// `randomBytes` random bytes, `suffix`. A name that anything already has (a file, a folder, a
// link) is never tried; another is drawn instead, a few times at most. `make` must itself refuse a
// name that has been taken since, never opening or following what holds it. The path made; none
// when the random source fails, every name drawn was taken, or `make` failed.
std::optional<std::string> MakeUnderFreshName(const std::string& folder, const std::string& prefix,
                                              const std::string& suffix, std::size_t randomBytes, AfterFailure afterFailure,
                                              const std::function<bool(const std::string& path)>& make);
