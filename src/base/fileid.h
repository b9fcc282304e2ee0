// Which file a name or an open stream is: what keeps the run from emptying
// a file it reads or writes under another name.
#pragma once

#include <cstdio>

constexpr int namelen = 260;   // bytes of a file name the programs take, NUL included

// A file's identity on its system (device and file number, or volume and
// file index); both zero when it could not be learnt, which matches nothing.
struct file_key {
    unsigned long long vol, ino;
};

inline bool known(const file_key &k)
{
    return (k.vol | k.ino) != 0;
}

inline bool same_key(const file_key &a, const file_key &b)
{
    return known(a) && a.vol == b.vol && a.ino == b.ino;
}

// The file an open stream reads or writes.
file_key key_of(FILE *f);

// The file a name opens, links followed; zero when there is none yet.
file_key key_of(const char *name);

// Empties the file of a stream opened for writing without truncating, once
// it is known to be safe to: a plain file is cut to nothing, any other kind
// (a device, a pipe) is left as it is. False when the cut fails.
bool empty_file(FILE *f);

// The first of n names that denotes one file with a once opened for
// writing, or -1: links followed as the open follows them and names taken
// as the platform takes them (on Windows without regard to case, trailing
// dots and blanks, or a stream part); then the same file when both exist,
// else the same name in the same folder (so also a file yet to be created).
// a's own place is found once for all of them.
int which_file(const char *a, const char *const names[], int n);

// True when the name denotes a folder, which opens on some systems but
// reads as nothing.
bool is_folder(const char *name);

// True when the name denotes a plain file, which reads the same when opened
// again (not a pipe, a terminal or a device).
bool is_plain(const char *name);

// True when an open stream reads a plain file, which it can read again from
// its start; false where that is not known.
bool is_plain(FILE *f);
