// Publishes a new nickname: a vCard-update request to the host's network
// service and, once sent, the nickname field of the own vCard record. Each
// step is skipped when the host service it needs is missing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qlm/app_core.h"

void PublishNickname(qlm::IAppCore* core, const std::wstring& nickname);

// The vCard-update message (qlm::kVCardUpdateSize bytes): the own id at
// offset 0, a copy of `vcard` at its record offset with the nickname field
// replaced, and the nickname change mask.
std::vector<unsigned char> BuildVCardUpdate(std::wstring_view uid,
                                            const std::vector<unsigned char>& vcard,
                                            std::wstring_view nickname);

// Writes `text` as UTF-16LE into `field` (`units` UTF-16 units, terminator
// included), cut to `units - 1` units without splitting a surrogate pair;
// the rest of the field is zeroed.
void WriteUtf16Field(unsigned char* field, int units, std::wstring_view text);
