#pragma once

#include "AdminArguments.h"

#include <QFlags>

#include <vector>

// The options a command may take (--help goes with every one).
enum class TAdminOption : unsigned {
  Dir = 1u << 0,       // --dir DIR
  User = 1u << 1,      // --user NAME
  Password = 1u << 2,  // --password-stdin and --fast-hash
  Import = 1u << 3,    // --codepage CP and --accept-warnings
  Replace = 1u << 4,   // --replace
  Out = 1u << 5,       // --out FILE, which a command taking it cannot do without
  Format = 1u << 6,    // --format
  Filter = 1u << 7,    // --filter TEXT
  Card = 1u << 8,      // --card DESIGNATION
  Days = 1u << 9,      // --days N
  Raw = 1u << 10,      // --raw
  Since = 1u << 11,    // --since DATE
};
Q_DECLARE_FLAGS(TAdminOptions, TAdminOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAdminOptions)

// What a command is given on the command line.
struct TCommandShape {
  std::vector<QString AdminArguments::*> positional{};  // the fields its positional arguments fill, in order
  int required = 0;                                   // how many of them must be given
  const char* lacking = "";                           // what it needs when given fewer ("an account name")
  TAdminOptions options{};
};

// One command of normfond-admin: how it is called, how the help shows it, and what does it.
struct TAdminCommand {
  const char* name;  // as typed: one word, or a word and a second one ("user add")
  TCommandShape shape;
  const char* synopsis;  // its arguments, after the name in the help; further lines go under the first
  const char* about;     // what it does, one help line to each line of text
  int (*run)(const AdminArguments& a);  // the exit status; throws Exception on an error
};
