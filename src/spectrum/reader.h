// The input spectrum: frequency and amplitude pairs read from a text file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>

#include "base/io.h"

constexpr long maxpts = 100000;   // most spectrum points taken from a file
constexpr std::size_t scan_window = std::size_t(1) << 14;   // bytes of the file in hand at most

// What reading a spectrum found.
struct spectrum_read {
    long npts;         // points read, 0 to maxpts
    long long left;    // file offset of the input left unread after maxpts pairs, -1 for none
    bool stuck;        // reading stopped on text there
    int err;           // the errno of a failed read, 0 for none: what was read before it is no spectrum
};

// The units of a spectrum's PSD values: G^2/Hz (corvane's units answer 1)
// or (m/s^2)^2/Hz (2).
enum class psd_units { g2_per_hz, si };

// A PSD in G^2/Hz into (m/s^2)^2/Hz, in place; in si as it is.
void psd_to_si(std::span<double> amp, psd_units units);

// Reads the pairs of f into freq and amp (maxpts each), converting G^2/Hz
// to (m/s^2)^2/Hz. A value a scan did not store reads as 0. The
// stream is left open. The file is read chunk bytes at a time (1 to
// scan_window), with the same result for any chunk.
spectrum_read read_spectrum(FILE *f, psd_units units, std::span<double, maxpts> freq, std::span<double, maxpts> amp,
                            std::size_t chunk = io_chunk(scan_window));
