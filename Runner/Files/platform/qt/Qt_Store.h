#pragma once

#include <string>

// The player's own store: "store.sqlite" in $XDG_CONFIG_HOME/vantor/, or in
// ~/.config/vantor/ when that variable is unset or not an absolute path. Empty when
// neither can be found; the player then keeps its values in memory for the run.
std::string PlayerStorePath();
