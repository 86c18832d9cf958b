// The help hook of the data entry dialogs: their Help buttons and F1 ask it for the page of
// their help context. The desktop frame sets it to its help window; unset, Help does nothing.
#pragma once

#include <functional>

namespace velmo::chart::ui {

std::function<void(int context)>& help_handler();

// Help contexts of the dialogs (the numbers of the commands that open them).
inline constexpr int kHelpBirthInfo = 301;
inline constexpr int kHelpCompatInfo = 302;
inline constexpr int kHelpTransitInfo = 303;
inline constexpr int kHelpTransitData = 304;
inline constexpr int kHelpRectification = 306;
inline constexpr int kHelpNatalOptions = 608;

}  // namespace velmo::chart::ui
