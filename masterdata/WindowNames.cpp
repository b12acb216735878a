/*
 * Expands the three window lists into constant arrays and hands each out as a span; the arrays
 * have static storage, so a span stays valid for the whole run.
 */
#include "masterdata/WindowNames.h"

namespace shell {

namespace {

#define VELMORA_LIST_WINDOW(id, name) window::id,
constexpr WindowName kBuilt[] = {VELMORA_WINDOWS(VELMORA_LIST_WINDOW)};
// Each list needs at least one row: an empty one would declare an array of size zero, which does
// not compile.
constexpr WindowName kNotBuilt[] = {VELMORA_WINDOWS_NOT_BUILT(VELMORA_LIST_WINDOW)};
constexpr WindowName kQuintelo[] = {QUINTELO_WINDOWS(VELMORA_LIST_WINDOW)};
#undef VELMORA_LIST_WINDOW

}  // namespace

std::span<const WindowName> BuiltWindowNames() { return kBuilt; }
std::span<const WindowName> WindowNamesNotBuilt() { return kNotBuilt; }
std::span<const WindowName> QuinteloWindowNames() { return kQuintelo; }

}  // namespace shell
