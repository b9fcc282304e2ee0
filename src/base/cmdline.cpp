/*
 * Parses a program's arguments in two passes: the first only looks for help or version requests
 * before "--", and the second hands each option and operand to the take callback, stopping at the
 * first refusal.
 */
#include "base/cmdline.h"

#include "base/say.h"

// The reason passes through show, so the user's bytes it quotes print escaped.
std::string refused(const char *program, const std::string &why)
{
    std::string line = std::string(program) + ": ";
    show(line, reinterpret_cast<const unsigned char *>(why.data()), why.size());
    return line;
}

int take_arguments(const command_line &c, const std::vector<std::string> &args, std::string &err)
{
    for (const std::string &a : args) {
        if (a == "--")
            break;
        if (a == "--help" || a == "-h")
            return args_help;
        if (a == "--version")
            return args_version;
    }
    auto fail = [&](const std::string &why) {
        err = refused(c.program, why);
        return args_bad;
    };
    bool opts = true;   // until "--": every argument after it is an operand
    for (std::size_t i = 0; i < args.size(); i++) {
        const std::string &a = args[i];
        if (opts && a == "--") {
            opts = false;
            continue;
        }
        // A lone "-" is an operand: the name of a file, as the user wrote it.
        if (!opts || a.size() < 2 || a[0] != '-') {
            if (std::string why = c.take("", a, i); !why.empty())
                return fail(why);
            continue;
        }
        // "--name=value" splits at the first '='; without one, the name is the whole argument.
        const std::size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        const option_kind kind = c.kind(name);
        if (kind == option_kind::none)
            return fail("unknown option " + name + " (" + c.program + " --help lists them)");
        std::string value;
        if (kind == option_kind::flag) {
            if (eq != std::string::npos)
                return fail(a + ": " + name + " takes no value");
        } else if (eq != std::string::npos) {
            value = a.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return fail(name + " needs a value");
        }
        // After ++i, the index passed is the value's own place on the line.
        if (std::string why = c.take(name, value, i); !why.empty())
            return fail(why);
    }
    return args_run;
}
