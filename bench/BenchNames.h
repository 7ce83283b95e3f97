#pragma once

// The names the benchmarks are registered under; the goal report looks their results up by them.
namespace benchname {
inline constexpr const char* kOpenSideBySide = "Open/side_by_side";
// The counters of kOpenSideBySide: medians of its rounds, in seconds, and of their ratios.
inline constexpr const char* kRawSeconds = "raw_read_s";
inline constexpr const char* kAtOnceSeconds = "at_once_s";
inline constexpr const char* kOneByOneSeconds = "one_by_one_s";
inline constexpr const char* kAtOncePerRaw = "at_once/raw";
inline constexpr const char* kOpenQt = "Open/QSqlTableModel";
inline constexpr const char* kFilterNameDataLayer = "Filter/Name_GOST/data_set";
inline constexpr const char* kFilterNameProxy = "Filter/Name_GOST/QSortFilterProxyModel";
inline constexpr const char* kFilterNameSql = "Filter/Name_GOST/sqlite_LIKE";
inline constexpr const char* kFilterTitleDataLayer = "Filter/Opisanie_GOST/data_set";
inline constexpr const char* kFilterTitleProxy = "Filter/Opisanie_GOST/QSortFilterProxyModel";
inline constexpr const char* kFilterTitleSql = "Filter/Opisanie_GOST/sqlite_LIKE";
inline constexpr const char* kFirstFilterName = "FirstFilter/Name_GOST/data_set";
inline constexpr const char* kFirstFilterTitle = "FirstFilter/Opisanie_GOST/data_set";
inline constexpr const char* kSortToggle = "Sort/Name_GOST_toggle/data_set";
inline constexpr const char* kMoveNext = "Move/Next/data_set";
inline constexpr const char* kMoveNextShown = "Move/Next_and_read_details/data_set";
}  // namespace benchname
