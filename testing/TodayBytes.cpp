/*
 * Turns a single clock reading into the three bytes of the local date.
 */
#include "testing/TodayBytes.h"

#include <ctime>

std::vector<std::uint8_t> TodayBytes() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &now) != 0) return {};
#else
  if (localtime_r(&now, &local) == nullptr) return {};
#endif
  // tm_year already counts from 1900, so 2024 gives 124; tm_mon counts from 0.
  return {static_cast<std::uint8_t>(local.tm_year), static_cast<std::uint8_t>(local.tm_mon + 1),
          static_cast<std::uint8_t>(local.tm_mday)};
}
