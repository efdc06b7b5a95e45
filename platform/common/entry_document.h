// The text of a new settings document holding one section of entries,
// composed straight from the entries: the bytes CMarkup prints for its new
// document filled by CommonFunc::SetEntries, without a parsed document (and
// the parser's unwiped memory) in between. For documents of secrets that
// are written whole at every save.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_func.h"
#include "common/secure_wipe.h"
#include "common/status.h"

namespace CommonFunc {

// Whether a key or value is read back from the document as it was given:
// one the composer cuts (at a NUL) or repairs (a lone surrogate, a code
// beyond Unicode) is not. Keys of such texts are also the only ones whose
// UTF-8 forms can coincide.
bool ComesBackAsItIs(std::wstring_view text);

// Where the element of an entry lies in a composed text: from its indent to
// its line end.
struct EntrySpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Replaces `text` with the document of `section` (a plain element name)
// holding `entries` in order: a key met again keeps the place of its first
// entry and takes the later value; empty keys are left out. Fails, with
// `text` empty, when the document would be larger than any file the product
// reads back. `spans`, when given, gets the span of each entry written, in
// order.
common::Status ComposeEntryDocument(const char* section, std::span<const EntryText> entries,
                                    common::SecretBytes& text,
                                    std::vector<EntrySpan>* spans = nullptr);

// Appends the element of one entry, as ComposeEntryDocument writes it.
void AppendEntryElement(common::SecretBytes& text, std::wstring_view key, std::wstring_view value);

}  // namespace CommonFunc
