// Runs the built corvane as a separate process, as a user meets it.
#pragma once

#include <string>

struct run_result {
    int status;        // exit status, or -1 when it did not exit normally
    std::string out;   // all of standard output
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
run_result run(const std::string &dir, const std::string &answers);

std::string slurp(const std::string &file);
void spit(const std::string &file, const std::string &bytes);
bool exists(const std::string &file);
