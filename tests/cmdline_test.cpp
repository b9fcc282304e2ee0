// The companions' command line as one layer takes it apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cmdline.h"

namespace {

// A program with a flag -f/--flag, an option --value, and operands,
// whose take writes down what it was given.
struct taken {
    std::string log;
    command_line c{"prog",
                   [](const std::string &n) {
                       return n == "--flag" ? option_kind::flag
                              : n == "--value" ? option_kind::valued
                                               : option_kind::none;
                   },
                   [this](const std::string &n, const std::string &v, std::size_t i) -> std::string {
                       if (v == "bad")
                           return n + " " + v + ": refused";
                       log += (n.empty() ? "operand" : n) + "=" + v + "@" + std::to_string(i) + ";";
                       return "";
                   }};
};

TEST(cmdline, takes_arguments_apart)
{
    struct row {
        std::vector<std::string> args;
        int status;
        std::string log, err;
    } rows[] = {
        {{"a", "--flag", "--value", "1", "--value=x=y", "-"}, args_run,
         "operand=a@0;--flag=@1;--value=1@3;--value=x=y@4;operand=-@5;", ""},
        {{"--value", "", "--value="}, args_run, "--value=@1;--value=@2;", ""},
        // After "--" every argument is an operand, -h and "--" too.
        {{"--", "-h", "--", "--flag"}, args_run, "operand=-h@1;operand=--@2;operand=--flag@3;", ""},
        {{"a", "--nope", "-h"}, args_help, "", ""},
        {{"--version", "--help"}, args_version, "", ""},
        {{"--nope=1"}, args_bad, "", "prog: unknown option --nope (prog --help lists them)"},
        {{"-x"}, args_bad, "", "prog: unknown option -x (prog --help lists them)"},
        {{"--flag=1"}, args_bad, "", "prog: --flag=1: --flag takes no value"},
        {{"a", "--value"}, args_bad, "operand=a@0;", "prog: --value needs a value"},
        {{"--value", "bad"}, args_bad, "", "prog: --value bad: refused"},
        // The user's bytes shown as every line on standard error shows a
        // name: all but printable ASCII as \xNN.
        {{"\xC3\xA9\x1b[2J", "--value", "bad"}, args_bad, "operand=\xC3\xA9\x1b[2J@0;",
         "prog: --value bad: refused"},
        {{"--\xC3\xA9\n"}, args_bad, "", "prog: unknown option --\\xC3\\xA9\\x0A (prog --help lists them)"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.args.empty() ? "" : r.args[0]);
        taken t;
        std::string err;
        EXPECT_EQ(take_arguments(t.c, r.args, err), r.status);
        EXPECT_EQ(t.log, r.log);
        EXPECT_EQ(err, r.err);
    }
}

} // namespace
