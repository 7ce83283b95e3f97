/*
 * Stopwatch helpers in which LeastMs repeats a body through TimedMs and keeps the smallest time,
 * and LeastOpenMs uses that with an untimed step that replaces the data sets before each opening.
 */
#include "Timing.h"

#include "CardIndexDataSets.h"

#include <QElapsedTimer>

#include <memory>

double TimedMs(const std::function<void()>& body) {
  QElapsedTimer timer;
  timer.start();
  body();
  return double(timer.nsecsElapsed()) / 1e6;
}

double LeastMs(int times, const std::function<void()>& body, const std::function<void()>& before) {
  double least = 0;
  for (int i = 0; i < times; ++i) {
    if (before) before();
    const double ms = TimedMs(body);
    // The first run sets the minimum whatever it took, as no time is below the starting 0: 7, 5
    // and 6 ms give 5. With `times` at 0 or below the result is 0.
    if (i == 0 || ms < least) least = ms;
  }
  return least;
}

double LeastOpenMs(const QString& connectionString, int times) {
  std::unique_ptr<CardIndexDataSets> index;
  return LeastMs(
      times, [&] { index->Open(); },
      [&] {
        index.reset();  // the last opening's rows go before the next are read
        index = std::make_unique<CardIndexDataSets>(connectionString);
      });
}
