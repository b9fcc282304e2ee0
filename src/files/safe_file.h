// An output file written under a temporary name in its target's folder and
// renamed over the target only once it is complete: a run that fails on the
// way, or is ended by a signal (temps.h), leaves the target as it was and
// no half-written file behind. A target that is a symbolic link is written
// where the link leads, the link kept; a file replaced keeps its mode and,
// where the system lets, its owner.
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

    // Creates the temporary file beside the file target names, for text.
    // False with errno set when it cannot be created.
    bool open(const std::string &target);

    // Writes n bytes; false with errno set when the write fails.
    bool write(const char *s, std::size_t n);
    bool write(const std::string &s) { return write(s.data(), s.size()); }

    // For another program to write the file: the temporary file's name, its
    // stream here closed. commit() and discard() then work as ever.
    const std::string &hand_over();

    // Closes the temporary file and renames it over the target, checked;
    // false with errno set, the temporary file removed.
    bool commit();

    // Closes and removes the temporary file, if any.
    void discard();

    const std::string &target() const { return target_; }

private:
    std::FILE *f_ = nullptr;
    std::string target_, place_, temp_;   // as named, where it is written, the temporary file
};

// The name of a temporary file beside place, ending in XXXXXX: a dot, the
// place's own name, a dot and the six. The name is cut where it would be
// longer than a name the system takes, so that every name the system takes
// for the target gets its temporary file.
std::string temp_pattern(const std::string &place);
