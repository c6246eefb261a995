#pragma once

// How a race's multipliers read: "Vida x1,25  Daño x0,75".

#include <string>
#include <string_view>

namespace game {

// Appends "name x<factor>" (with a decimal comma, two spaces before it when
// the text is not empty); nothing for a factor within 0.001 of 1.
void AppendMultiplierText(std::string& text, std::string_view name, float factor);

}  // namespace game
