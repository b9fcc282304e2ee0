// A companion's command line taken apart: its options by a table, -h,
// --help, --version, "--", and the line of an argument refused.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

enum class option_kind { none, flag, valued };

// What a program does with its arguments, in their order:
// - kind names its options: none for a name it does not take;
// - take is given each option with its value (empty for a flag), and each
//   operand (an argument not an option, or any after "--") with an empty
//   name; index is the argument's place on the line, from 0. It returns
//   why the argument is refused, or "".
struct command_line {
    const char *program;
    std::function<option_kind(const std::string &name)> kind;
    std::function<std::string(const std::string &name, const std::string &value, std::size_t index)> take;
};

enum { args_run, args_help, args_version, args_bad };

// Takes args (the program's name left out) through c. -h and --help,
// anywhere before "--", ask for the usage and --version for the version,
// whatever else the line holds. For args_bad, err is the line to print,
// no line end: see refused().
int take_arguments(const command_line &c, const std::vector<std::string> &args, std::string &err);

// "program: why", its bytes outside printable ASCII shown as \xNN, as
// every line on standard error shows a name: the arguments quoted in a
// refusal are the user's, and may hold any byte.
std::string refused(const char *program, const std::string &why);
