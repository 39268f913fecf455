#pragma once
// Not part of the public interface: the platform's I/O errors of text and record files carry only the
// runtime's text ("Disk read error", "Disk write error"); the units that read or write a named file put
// the file's name after that text, so that a user learns which file failed. Exported for the libraries
// above the foundation.

#include <utility>

#include "Exceptions.h"
#include "Types.h"
#include "Visibility.h"

QELTA_PUBLIC_BEGIN

namespace qelta::core_detail {

/// e with the file after its text, as `<text>: "<fileName>"`, its code kept, when its text is the runtime's
/// own for its code (InOutErrorMessage); e as it is when it says more (a file named already: so the
/// innermost of nested OnFile names the file) or the name is empty.
EInOutError NamingFile(const EInOutError& e, const String& fileName);

}  // namespace qelta::core_detail

QELTA_PUBLIC_END

namespace qelta::core_detail {

/// Runs fn and answers what it answers; the platform's I/O error it raises comes out naming the file.
template <typename Fn>
decltype(auto) OnFile(const String& fileName, Fn&& fn) {
  try {
    return std::forward<Fn>(fn)();
  } catch (const EInOutError& e) {
    throw NamingFile(e, fileName);
  }
}

}  // namespace qelta::core_detail
