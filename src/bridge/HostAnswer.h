// Numbers in the host's text answers (the banner height, the device language).
//
// Design note: the leading integer is read as atoi reads it (leading blanks
// and a sign allowed, it stops at the first non-digit), but through strtol,
// so a long run of digits is an answer out of range instead of undefined
// behaviour.
#pragma once

#include <optional>
#include <string>

// The answer's leading integer when it lies in [lowest, highest]; none when
// the answer has no leading integer or it lies outside.
std::optional<int> readHostInteger(const std::string& answer, int lowest, int highest);
