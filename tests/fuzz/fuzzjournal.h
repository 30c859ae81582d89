#pragma once
// What the cash-register journal targets share: a journal reader refuses a bad file with
// its own error (a std::runtime_error of the journal unit, or the program's exception).
#include "fuzzinput.h"

#include <stdexcept>

namespace orvena::fuzz {

template <class F>
void RefusableJournal(F &&reader)
{
  try {
    reader();
  } catch (const zef::Exception &) {
  } catch (const std::runtime_error &) {
  }
}

} // namespace orvena::fuzz
