/*
 * Finds gnuplot on PATH and runs it with its script piped to standard input. The script writes
 * into a safe_file draft. render checks that the draft is not empty and discards it on any
 * failure. draw then commits the draft into place, so nothing is replaced until a whole picture
 * exists.
 */
#include "gnuplot/draw.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#define popen _popen
#define pclose _pclose
static const char path_sep = ';';
static const char *const program = "gnuplot.exe";
#else
#include <unistd.h>
static const char path_sep = ':';
static const char *const program = "gnuplot";
#endif

namespace fs = std::filesystem;

bool have_gnuplot()
{
    const char *path = std::getenv("PATH");
    std::string p = path ? path : "";
    // The <= lets an empty last entry, from a PATH ending in the separator, be tried as the
    // current folder, as an empty middle entry is. An unset PATH is one empty entry, so the
    // current folder is tried.
    for (std::size_t at = 0; at <= p.size();) {
        std::size_t end = p.find(path_sep, at);
        if (end == std::string::npos)
            end = p.size();
        std::string dir = p.substr(at, end - at);
        std::error_code ec;
        fs::path f = fs::path(dir.empty() ? "." : dir) / program;
        if (fs::is_regular_file(f, ec)) {
#ifdef _WIN32
            return true;
#else
            // On POSIX the file must also be executable by this process; on Windows a regular file
            // is enough.
            if (access(f.c_str(), X_OK) == 0)
                return true;
#endif
        }
        at = end + 1;
    }
    return false;
}

bool render(const std::string &script, safe_file &draft, std::string &err)
{
    err.clear();
#ifndef _WIN32
    // A gnuplot that ends early must not end this program with SIGPIPE.
    void (*was)(int) = std::signal(SIGPIPE, SIG_IGN);
#endif
    FILE *p = popen("gnuplot", "w");
    // pclose runs whenever popen succeeded, even after a short write, so gnuplot is waited for and
    // the pipe closed; a non-zero exit status fails the picture.
    bool ok = p && std::fwrite(script.data(), 1, script.size(), p) == script.size();
    ok = p && pclose(p) == 0 && ok;
#ifndef _WIN32
    std::signal(SIGPIPE, was);
#endif
    std::error_code ec;
    // An exit status of 0 with an empty file still fails, because gnuplot may report its errors
    // without failing.
    if (ok && fs::file_size(draft.hand_over(), ec) == 0)
        err = "gnuplot wrote no picture";
    // err stays empty when gnuplot itself failed, since it said why on standard error.
    if (!ok || !err.empty())
        draft.discard();
    return ok && err.empty();
}

bool draw(const std::string &script, safe_file &draft, std::string &err)
{
    if (!render(script, draft, err))
        return false;
    if (draft.commit())
        return true;
    // errno is read straight after commit fails, before another call can change it.
    err = std::string("cannot put the picture in place: ") + std::strerror(errno);
    draft.discard();
    return false;
}
