// Runs the built corvane as a separate process, as a user meets it.
#pragma once

#include <string>
#include <vector>

struct run_result {
    int status;        // exit status, or -1 when it did not exit normally
    std::string out;   // all of standard output
    std::string err;   // all of standard error
    int sig = 0;       // the signal that ended it, 0 when it exited
};

// A fresh temporary working directory, removed with everything in it.
struct tmpdir {
    std::string path;
    tmpdir();
    ~tmpdir();
    tmpdir(const tmpdir &) = delete;
    tmpdir &operator=(const tmpdir &) = delete;
    std::string operator/(const std::string &name) const { return path + "/" + name; }
};

// Runs corvane in dir with answers as standard input, detached from any
// terminal (its own session), so the final key wait ends at once.
// With CORVANE_WIN set to a corvane.exe, runs that under Wine instead
// (WINELOADER, else wine); its console lines must end in CR LF, and come
// back with LF alone, so console texts compare alike on both (standard
// error too). The tests built for Windows have no whole runs: this fails
// the test there.
// args, when given, follow the program's name on its command line.
run_result run(const std::string &dir, const std::string &answers,
               const std::vector<std::string> &args = {});

// run() for another program: exe, or with the variable win set to a .exe,
// that under Wine, its line ends checked and made LF as run() does.
run_result run_program(const std::string &exe, const char *win, const std::string &dir,
                       const std::string &answers, const std::vector<std::string> &args = {});

// Runs the program argv (its path or name first) in dir as run() does, with
// settings of the form NAME=value added to its environment, and Ctrl-C,
// hang-up, quit, termination and a broken pipe at their defaults, as from a
// terminal; what it printed comes back as it is. POSIX only.
run_result launch(const std::vector<std::string> &argv, const std::string &dir,
                  const std::string &answers, const std::vector<std::string> &env = {});

// True when a Windows build is under test: corvane.exe under Wine, or the
// tests themselves built for Windows.
bool windows();

// The text a written file holds on the platform under test: as given, or
// for the Windows build with CR LF line ends and three exponent digits. A
// number with an exponent must stand right-aligned in a field with room to
// spare: the extra digit takes one blank of its padding.
std::string native(const std::string &text);

std::string slurp(const std::string &file);
void spit(const std::string &file, const std::string &bytes);
bool exists(const std::string &file);
