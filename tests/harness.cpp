#include "harness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

tmpdir::tmpdir()
{
    char t[] = "/tmp/corvane-XXXXXX";
    if (!mkdtemp(t))
        throw std::runtime_error("mkdtemp");
    path = t;
}

tmpdir::~tmpdir()
{
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
}

run_result run(const std::string &dir, const std::string &answers)
{
    std::string in = dir + "/.answers", out = dir + "/.console";
    spit(in, answers);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int i = open(in.c_str(), O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (i < 0 || o < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        dup2(i, 0);
        dup2(o, 1);
        execl(CORVANE_EXE, "corvane", (char *)nullptr);
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    run_result r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp(out)};
    unlink(in.c_str());
    unlink(out.c_str());
    return r;
}

std::string slurp(const std::string &file)
{
    std::ifstream f(file, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void spit(const std::string &file, const std::string &bytes)
{
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << bytes;
}

bool exists(const std::string &file)
{
    struct stat st;
    return stat(file.c_str(), &st) == 0;
}
