/*
 * Composes Russian texts for the cards of a standards index from fixed word lists and number
 * ranges. The drawing methods share the caller's engine, so adding, dropping or moving one draw
 * changes every text that follows for the same seed. Department and OksCode draw nothing: they
 * compute their result from the index alone, which is how they keep results distinct. Lengths are
 * counted in characters, since a Cyrillic letter takes two bytes in UTF-8.
 */
#include "SampleText.h"

#include <cstdio>

namespace {
// Each name ends with its full stop; Title adds only the blank after it.
const char* const kSeries[] = {
    "Система стандартов безопасности труда.",
    "Единая система конструкторской документации.",
    "Единая система технологической документации.",
    "Государственная система обеспечения единства измерений.",
    "Система показателей качества продукции.",
    "Система разработки и постановки продукции на производство.",
    "Единая система защиты от коррозии и старения.",
    "Информационная технология.",
    "Электроустановки зданий.",
    "Материалы лакокрасочные.",
    "Трубы стальные.",
    "Прокат листовой.",
};

// Capitalised openings of a sentence of a title.
const char* const kOpenings[] = {
    "Общие требования", "Методы испытаний", "Технические условия", "Пожарная безопасность",
    "Термины и определения", "Правила приемки", "Маркировка", "Классификация", "Основные положения",
    "Нормы", "Требования безопасности", "Конструкция и размеры", "Сортамент", "Типы и основные параметры",
    "Безопасность машин", "Методы контроля", "Правила выполнения", "Порядок разработки",
    "Упаковка, маркировка, транспортирование и хранение", "Средства защиты", "Оборудование производственное",
    "Вредные вещества", "Шум", "Вибрация", "Электробезопасность", "Метрологическое обеспечение",
};

// Title and Replaces draw these independently of one another, so the word sequences follow no
// grammar and may repeat a word.
const char* const kWords[] = {
    "общие", "требования", "безопасности", "методы", "испытаний", "контроля", "технические", "условия",
    "пожарной", "безопасность", "оборудования", "производственного", "классификация", "определения",
    "правила", "приемки", "маркировки", "упаковки", "хранения", "измерений", "электрических",
    "механических", "характеристик", "допусков", "посадок", "размеров", "сварных", "соединений",
    "конструкций", "строительных", "материалов", "изделий", "металлических", "покрытий", "защитных",
    "веществ", "предельно", "допустимых", "концентраций", "воздуха", "рабочей", "зоны", "средств",
    "защиты", "работающих", "индивидуальной", "коллективной", "освещения", "норм", "проектирования",
    "эксплуатации", "ремонта", "обслуживания", "документации", "эксплуатационной", "ремонтной",
    "основных", "положений", "порядка", "разработки", "согласования", "утверждения", "обозначений",
    "условных", "графических", "на", "схемах", "и", "для", "к", "чертежах", "проката", "горячекатаного",
    "холоднокатаного", "труб", "бесшовных", "электросварных", "арматуры", "трубопроводной", "клапанов",
    "насосов", "центробежных", "двигателей", "асинхронных", "кабелей", "проводов", "изоляции",
    "аппаратов", "низковольтных", "приборов", "измерительных", "датчиков", "температуры", "давления",
    "расхода", "систем", "автоматизированных", "процессов", "технологических", "машин", "станков",
    "металлорежущих", "инструмента", "режущего", "подшипников", "качения", "смазочных", "масел",
    "взрывобезопасности", "химической", "промышленности", "опасных", "производственных", "факторов",
};

// These complete the names in Department and have to differ from one another, or two indexes would
// give the same name.
const char* const kLabs[] = {"неразрушающего контроля", "химического анализа", "механических испытаний",
                             "электрических измерений", "метрологии", "надежности", "сварки"};
const char* const kSections[] = {"механической обработки", "сборки", "окраски", "термообработки",
                                 "гальванических покрытий", "штамповки", "упаковки"};
// Department gives these 16 names to indexes 0 to 15 and builds numbered names from 16 on.
const char* const kBaseDepartments[] = {
    "Отдел главного конструктора", "Отдел главного технолога", "Отдел главного метролога",
    "Отдел главного энергетика", "Отдел главного механика", "Отдел технического контроля",
    "Отдел охраны труда и промышленной безопасности", "Отдел стандартизации и нормоконтроля",
    "Отдел материально-технического снабжения", "Отдел капитального строительства",
    "Центральная заводская лаборатория", "Инструментальный цех", "Научно-техническая библиотека",
    "Отдел подготовки производства", "Экологическая служба", "Служба качества",
};
// OksCode cycles through these 40 groups first, so neighbouring indexes fall into different
// groups.
const char* const kOksGroups[] = {"01", "03", "07", "11", "13", "17", "19", "21", "23", "25",
                                  "27", "29", "31", "33", "35", "37", "39", "43", "45", "47",
                                  "49", "53", "55", "59", "61", "65", "67", "71", "73", "75",
                                  "77", "79", "81", "83", "85", "87", "91", "93", "95", "97"};
const int kSeriesNumbers[] = {2, 3, 8, 9, 12, 14, 15, 19, 21, 24, 27, 34};

constexpr size_t kShortest = 40, kLongest = 200, kDesignationLength = 20;

// Characters, not bytes, of UTF-8 text.
size_t Characters(const std::string& text) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), that is, one per character:
  // "Шум" has 6 bytes and gives 3.
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// `text` without the blanks and stops at its end; cut first at its last blank that leaves at
// most `limit` characters when it is longer.
std::string CutAtWord(std::string text, size_t limit) {
  if (Characters(text) > limit) {
    // The scan stops just after the first byte of character limit + 1, so a blank in that very
    // place still counts. With a limit of 5, "abcde fg" becomes "abcde" and "abc defg" becomes
    // "abc". The text must have a blank within that range, which titles do because their words are
    // short.
    size_t characters = 0, end = 0;
    while (end < text.size() && characters <= limit) characters += (static_cast<unsigned char>(text[end++]) & 0xC0) != 0x80;
    text.resize(text.rfind(' ', end - 1));
  }
  while (!text.empty() && (text.back() == '.' || text.back() == ',' || text.back() == ' ')) text.pop_back();
  return text;
}

// The result is cut at 255 bytes without notice, roughly 127 Cyrillic letters, so a longer pattern
// needs a larger buffer. Strings must be passed as C strings, because the arguments go straight to
// snprintf.
template <class... Args>
std::string Format(const char* format, Args... args) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}
}  // namespace

// Both bounds of the distribution are inclusive, hence count - 1; `count` must be at least 1.
const char* SampleText::Pick(const char* const* words, size_t count) {
  return words[std::uniform_int_distribution<size_t>(0, count - 1)(random_)];
}

std::string SampleText::Year2() { return Format("%02d", Number(0, 99)); }

std::string SampleText::SeriesNumber() {
  const int series = kSeriesNumbers[Number(0, int(std::size(kSeriesNumbers)) - 1)];
  // Series 12 takes only 0 to 4 as its second number, the others 0 to 9. The last number is padded
  // to three digits, as in "12.1.004".
  return Format("%d.%d.%03d", series, Number(0, series == 12 ? 4 : 9), Number(1, 120));
}

// The ten equally likely cases weight the forms: three in ten are a plain ГОСТ of a series, two in
// ten a plain numbered ГОСТ, and the other five forms get one in ten each. Nothing prevents the
// same designation from coming up twice.
std::string SampleText::Designation() {
  for (;;) {
    // Drawn on every pass, also for the forms that print a two-digit year.
    const int year4 = Number(1990, 2023);
    std::string d;
    switch (Number(0, 9)) {
      case 0:
      case 1:
      case 2: d = "ГОСТ " + SeriesNumber() + "-" + Year2(); break;
      case 3: d = "ГОСТ Р " + SeriesNumber() + "-" + Format("%d", year4); break;
      case 4:
      case 5: d = Format("ГОСТ %d-%s", Number(1000, 34999), Year2().c_str()); break;
      case 6: d = Format("ГОСТ Р %d-%d", Number(50000, 59999), year4); break;
      case 7: d = Format("ГОСТ Р %s %d-%d", Chance(0.5) ? "ИСО" : "МЭК", Number(100, 9999), year4); break;
      case 8: d = Format("ОСТ %d %05d-%s", Number(1, 108), Number(1, 99999), Year2().c_str()); break;
      default: d = Format("РД %d-%03d-%s", Number(10, 99), Number(1, 999), Year2().c_str()); break;
    }
    // The widest forms, such as "ГОСТ Р 12.1.004-1991" and "ГОСТ Р ИСО 9001-2015", have exactly 20
    // characters. A wider number range or a longer prefix would make this check draw again.
    if (Characters(d) <= kDesignationLength) return d;
  }
}

// Adds sentences until a randomly drawn length is reached, then trims the end. A long series name
// can satisfy a short target by itself, and the title then has no further sentence.
std::string SampleText::Title() {
  const size_t target = size_t(Number(int(kShortest), int(kLongest)));
  std::string title = Chance(0.6) ? std::string(Pick(kSeries)) + " " : std::string();
  // For a target of 40 the loop runs until there are at least 42 characters, and losing the final
  // stop and blank leaves at least 40.
  while (Characters(title) < target + 2) {  // the closing ". " is dropped
    title += Pick(kOpenings);
    for (int words = Number(0, 6); words > 0; --words) title += std::string(" ") + Pick(kWords);
    title += ". ";
  }
  // The last sentence may overshoot the longest title by several words, so the cut falls between
  // words and can leave slightly fewer than 200 characters.
  return CutAtWord(title, kLongest);
}

// The two additions are drawn independently, so about 2 texts in 100 carry both.
std::string SampleText::Replaces() {
  std::string text = "Взамен " + Designation();
  if (Chance(0.2)) text += ", " + Designation();
  if (Chance(0.1)) text += " в части " + std::string(Pick(kWords)) + " " + Pick(kWords);
  return text;
}

std::string SampleText::Group() {
  static const char* const kLetters[] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "И", "К", "Л", "М",
                                         "Н", "П", "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Э"};
  // The letter is a string of two bytes, not a char, hence %s.
  return Format("%s%02d", Pick(kLetters), Number(0, 99));
}

// Both code forms are equally likely, and their numbers are padded with zeros to a fixed width.
std::string SampleText::ProductCode() {
  if (Chance(0.5)) return Format("%02d %04d", Number(1, 99), Number(0, 9999));
  return Format("%02d.%02d.%02d.%03d", Number(1, 99), Number(1, 99), Number(1, 99), Number(1, 999));
}

std::string SampleText::Amendment(int number) {
  // Days end at 28 so that every month has them. The date is drawn before the form is chosen,
  // although only two of the four forms print it.
  const std::string date = Format("%02d.%02d.%d", Number(1, 28), Number(1, 12), Number(1975, 2023));
  switch (Number(0, 3)) {
    case 0: return Format("Изменение № %d (ИУС %d-%d)", number, Number(1, 12), Number(1975, 2023));
    case 1:
      return Format("Изменение № %d, утверждено и введено в действие постановлением Госстандарта России от %s № %d-ст",
                    number, date.c_str(), Number(1, 999));
    case 2: return Format("Изменение № %d. Пункт %d.%d изложить в новой редакции", number, Number(1, 9), Number(1, 20));
    default: return Format("Поправка к изменению № %d от %s (ИУС %d-%d)", number, date.c_str(), Number(1, 12), Number(1975, 2023));
  }
}

// Beyond the fixed names, k % 5 picks the kind of department and n counts within that kind. Index
// 16 gives k = 0 and "Цех № 1"; index 21 gives k = 5, n = 1 and "Цех № 2". `index` must not be
// negative.
std::string SampleText::Department(int index) {
  const int base = int(std::size(kBaseDepartments));
  if (index < base) return kBaseDepartments[index];
  const int k = index - base, n = k / 5;
  switch (k % 5) {
    case 0: return Format("Цех № %d", n + 1);
    case 1: return Format("Конструкторское бюро № %d", n + 1);
    // The remainder picks the speciality and the quotient the number, so a pair never recurs: n =
    // 0 gives the first speciality with № 1, n = 7 the same one with № 2.
    case 2: return Format("Лаборатория %s № %d", kLabs[n % std::size(kLabs)], n / int(std::size(kLabs)) + 1);
    case 3: return Format("Участок %s цеха № %d", kSections[n % std::size(kSections)], n / int(std::size(kSections)) + 1);
    default: return Format("Бюро технической документации отдела № %d", n + 1);
  }
}

// Index 0 gives "01.010.10", index 40 the same group with "01.010.20", and index 200 moves the
// middle part on to "01.020.10". The last index below 2000 gives "97.100.50", so the middle part
// still fits its three digits.
std::string SampleText::OksCode(int index) {
  const int groups = int(std::size(kOksGroups));
  const int k = index / groups;
  return Format("%s.%03d.%02d", kOksGroups[index % groups], 10 * (k / 5 + 1), 10 * (k % 5 + 1));
}

// `from` must not exceed `to`. The time is always midnight, and days end at 28 to suit every
// month.
std::string SampleText::Date(int from, int to) {
  return Format("%04d-%02d-%02d 00:00:00", Number(from, to), Number(1, 12), Number(1, 28));
}
