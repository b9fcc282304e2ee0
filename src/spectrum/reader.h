// The input spectrum: frequency and amplitude pairs read from a text file.
#pragma once

#include <cstdio>
#include <span>

constexpr long maxpts = 100000;   // most spectrum points taken from a file

// Opens a spectrum file to read (binary): the stream, or null with err the
// errno why not (EISDIR for a folder, which opens on some systems but reads
// as nothing).
FILE *open_spectrum(const char *name, int &err);

// What reading a spectrum found.
struct spectrum_read {
    long npts;         // points read, 0 to maxpts
    long long left;    // file offset of the input left unread after maxpts pairs, -1 for none
    bool stuck;        // reading stopped on text there
    int err;           // the errno of a failed read, 0 for none: what was read before it is no spectrum
};

// Reads the pairs of f into freq and amp (maxpts each), converting G^2/Hz
// (units 1) to (m/s^2)^2/Hz. A value a scan did not store reads as 0. The
// stream is left open.
spectrum_read read_spectrum(FILE *f, long units, std::span<double, maxpts> freq, std::span<double, maxpts> amp);
