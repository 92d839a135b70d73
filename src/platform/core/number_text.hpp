#pragma once
#include <string>

namespace engine {

// The game's default text of a float: whole numbers as plain digits (1350, 0, -100), other
// values in the shortest form that reads back as the same float (2.5, 0.1).
std::string formatFloat(float v);
// The shortest text that reads back as v, as std::to_chars gives it (`scientific`: in that
// form), made with printf and strtof: for standard libraries without float to_chars.
std::string shortestFloatText(float v, bool scientific);
// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float roundHalfEven(float v);

}  // namespace engine
