// An output file written under a temporary name in its target's folder and
// renamed over the target only once it is complete: a run that fails on the
// way, or is stopped by Ctrl-C (SIGINT) or SIGTERM, leaves the target as it
// was and no half-written file behind.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class safe_file {
public:
    safe_file() = default;
    ~safe_file();
    safe_file(const safe_file &) = delete;
    safe_file &operator=(const safe_file &) = delete;

    // Creates the temporary file beside target, for text. False with errno
    // set when it cannot be created.
    bool open(const std::string &target);

    // Writes n bytes; false with errno set when the write fails.
    bool write(const char *s, std::size_t n);
    bool write(const std::string &s) { return write(s.data(), s.size()); }

    // Closes the temporary file and renames it over the target, checked;
    // false with errno set, the temporary file removed.
    bool commit();

    // Closes and removes the temporary file, if any.
    void discard();

    const std::string &target() const { return target_; }

private:
    std::FILE *f_ = nullptr;
    std::string target_, temp_;
};
