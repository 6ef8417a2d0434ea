#pragma once
// The designers change the database under the main screen, which sits above them and so cannot
// be called by name: the main screen hands in how its list is refreshed, and a designer that has
// created or changed an object asks for the refresh through here.
#include <functional>

namespace quarnel {

using MainListRefresher = std::function<void(int kind)>;

// Replaces the refresher; an empty function removes it.
void S_SetMainListRefresher(MainListRefresher refresher);

// Refreshes the main screen's list when it shows objects of `kind` (an ObjectKind index).
// Nothing happens while no main screen is there.
void S_RefreshMainList(int kind);

}  // namespace quarnel
