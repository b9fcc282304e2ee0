/*
 * Finds gnuplot on PATH, names a draft file beside a picture, and draws by piping a script into
 * gnuplot, then renaming the draft onto the picture. The script is expected to write to the name
 * draft_name gives, and draw removes any draft left over.
 */
#include "assess/draw.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define popen _popen
#define pclose _pclose
static const char path_sep = ';';
static const char *const program = "gnuplot.exe";
static int process_id() { return _getpid(); }
#else
#include <unistd.h>
static const char path_sep = ':';
static const char *const program = "gnuplot";
static int process_id() { return int(getpid()); }
#endif

namespace fs = std::filesystem;

bool have_gnuplot()
{
    const char *path = std::getenv("PATH");
    std::string p = path ? path : "";
    // Running until at equals the size checks a trailing empty entry too; an empty entry stands
    // for the current folder.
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
            if (access(f.c_str(), X_OK) == 0)
                return true;
#endif
        }
        at = end + 1;
    }
    return false;
}

std::string draft_name(const std::string &picture)
{
    std::string base = picture + "." + std::to_string(process_id());
    std::string d = base + ".part";
    std::error_code ec;
    // symlink_status counts a dangling link as taken: day.png.1234.part, then day.png.1234-1.part,
    // and so on.
    for (int n = 1; fs::exists(fs::symlink_status(d, ec)); n++)
        d = base + "-" + std::to_string(n) + ".part";
    return d;
}

bool draw(const std::string &script, const std::string &draft, const std::string &picture, std::string &err)
{
    err.clear();
    std::error_code ec;
#ifndef _WIN32
    // A gnuplot that ends early must not end this program with SIGPIPE.
    void (*was)(int) = std::signal(SIGPIPE, SIG_IGN);
#endif
    FILE *p = popen("gnuplot", "w");
    bool ok = p && std::fwrite(script.data(), 1, script.size(), p) == script.size();
    // pclose runs even after a short write, closing the pipe; only exit status 0 with the whole
    // script written counts.
    ok = p && pclose(p) == 0 && ok;
#ifndef _WIN32
    std::signal(SIGPIPE, was);
#endif
    if (ok && fs::is_regular_file(draft, ec))
        fs::rename(draft, picture, ec);
    else if (ok)
        err = "gnuplot wrote no picture";
    // Checked before the removal below reuses ec.
    if (ok && ec)
        err = "cannot put the picture in place: " + ec.message();
    fs::remove(draft, ec);
    return ok && err.empty();
}
