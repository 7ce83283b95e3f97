#pragma once

#include <random>
#include <string>

// Texts of a card index as an office keeps them, in UTF-8, drawn from one random engine:
// designations of standards, titles, amendment notes, department names, OKS codes, dates.
class SampleText {
 public:
  // Draws from `random`, which the caller seeds.
  explicit SampleText(std::mt19937_64& random) : random_(random) {}

  // A designation such as "ГОСТ Р 12.1.004-91", at most 20 characters.
  std::string Designation();
  // A title of 40 to 200 characters: a series name and sentences of words, Russian.
  std::string Title();
  // What replaced document a card names ("Взамен ГОСТ 12.1.004-76").
  std::string Replaces();
  // A group of the classifier ("Т58").
  std::string Group();
  // A product code (OKP "48 5100" or OKPD "25.99.29.190").
  std::string ProductCode();
  // The note of amendment `number` of a card.
  std::string Amendment(int number);
  // The name of department `index` (from 0); different indexes give different names.
  static std::string Department(int index);
  // OKS code `index` (from 0, below 2000), "13.220.10"; different indexes give different codes.
  static std::string OksCode(int index);
  // A date between the years `from` and `to` as the store keeps it ("1991-03-14 00:00:00").
  std::string Date(int from, int to);
  // A whole number in [low, high].
  int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  // True with probability `p`.
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

 private:
  std::string Year2();
  std::string SeriesNumber();
  const char* Pick(const char* const* words, size_t count);
  template <size_t N>
  const char* Pick(const char* const (&words)[N]) { return Pick(words, N); }

  std::mt19937_64& random_;
};
