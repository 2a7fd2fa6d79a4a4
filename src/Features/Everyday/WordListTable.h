#pragma once

#include "Features/Everyday/WordOfDay.h"

#include <span>

// The word list is kept in several source files so that each stays readable; WordOfDay::all() joins the parts
// in this order. Internal to the word of the day: nothing else includes this header.
namespace WordListTable {

std::span<const WordOfDay> part1(); // entries 0 to 299
std::span<const WordOfDay> part2(); // entries 300 to 599
std::span<const WordOfDay> part3(); // entries 600 to 883

} // namespace WordListTable
