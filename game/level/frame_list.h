// The frame-list language of animations: comma-separated items "n" (frame n), "a-b" (a range,
// counting down when a > b) and "k=f" (frame f, k times). An item holding both "-" and "="
// adds nothing; blanks before a number are ignored.
#pragma once

#include <string>
#include <vector>

std::vector<int> parseFrameList(const std::string& list);

// "prefix_%04d".
std::string frameNameOf(const std::string& prefix, int number);
