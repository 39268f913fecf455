#pragma once
// Not part of the public interface: helpers the table editor's sources share.

#include "Graphics.h"
#include "Qelta_hold_internal.h"
#include "Types.h"

namespace qelta::ctl_detail {

/// The corner and the memo while the comment is edited.
constexpr TColor kCommentBack = 0x808000, kCommentText = 0xFFFFFF;

/// Holds a flag at a value for a scope and gives it back its old value on every exit path.
using TFlagHold = core_detail::TValueHold<bool>;

/// A number typed into a cell or a heading: ',' read as '.', blanks around ignored, the whole text a
/// finite number. False (x untouched) for any other text.
bool ReadTypedNumber(const String& text, double& x);

}  // namespace qelta::ctl_detail
