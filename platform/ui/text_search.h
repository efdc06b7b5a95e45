// The list and combo search of the desktop this client comes from: the first
// entry equal to a text ignoring letter case, after `start`, wrapping round.
#pragma once

#include <QString>

namespace ui {

template <class TextAt>
int FindExactText(int count, int start, const QString& wanted, TextAt textAt) {
  if (count <= 0) return -1;
  const int first = (start < 0 || start >= count) ? 0 : start + 1;
  for (int step = 0; step < count; ++step) {
    const int index = (first + step) % count;
    if (textAt(index).compare(wanted, Qt::CaseInsensitive) == 0) return index;
  }
  return -1;
}

}  // namespace ui
