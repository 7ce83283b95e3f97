#pragma once

#include <QString>

#include <functional>

// Milliseconds `body` took, on the monotonic clock.
double TimedMs(const std::function<void()>& body);

// The least time of `body` run `times` times, in milliseconds: the cost with the least of
// the other work on the machine in it. `before` runs, untimed, before each.
double LeastMs(int times, const std::function<void()>& body, const std::function<void()>& before = {});

// The least time of `times` openings of the card index window's six data sets on
// `connectionString`, each time new data sets; making and closing them is not timed.
double LeastOpenMs(const QString& connectionString, int times);
