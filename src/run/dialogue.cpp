#include "run/dialogue.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "base/fileid.h"
#include "base/outfile.h"
#include "base/run_state.h"
#include "base/say.h"
#include "base/stop.h"
#include "spectrum/reader.h"
#include "weighting/tables.h"

// Reads one whitespace-delimited answer into t, keeping at most
// namelen - 1 bytes; the rest of a longer answer is read and dropped.
// Returns its length, namelen for any longer answer; the end of standard
// input stops the run.
static long answer(char *t)
{
    int c;
    do
        c = std::getchar();
    while (c != EOF && std::isspace(c));
    if (c == EOF)
        stop("\n No answer: standard input has ended. \n");
    long n = 0;
    while (c != EOF && !std::isspace(c)) {
        if (n < namelen - 1)
            t[n] = (char)c;
        if (n < namelen)
            n++;
        c = std::getchar();
    }
    t[n < namelen - 1 ? n : namelen - 1] = '\0';
    if (c != EOF)
        std::ungetc(c, stdin);
    return n;
}

// A file name answer into filename[slot]; false, with the reason printed,
// when it cannot be a name.
static bool name(int slot)
{
    char *t = rs.filename[slot];
    long n = answer(t);
    if (n > namelen - 1) {
        t[0] = '\0';
        std::printf(" File name too long: at most %d characters. \n", namelen - 1);
        return false;
    }
    if ((long)std::strlen(t) != n) {
        t[0] = '\0';
        std::printf(" File name must not hold a NUL byte. \n");
        return false;
    }
    return true;
}

// A number answer. Only a whole decimal integer counts; anything else is
// dropped as a whole, so the prompt is asked afresh and never loops for ever.
// A number too large for v is out of every range, like any other wrong number.
static long number()
{
    char t[namelen];
    long n = answer(t);
    const char *s = t, *e = t + (n < namelen - 1 ? n : namelen - 1);
    if (*s == '+' && s + 1 < e && s[1] != '-')
        s++;
    long v = 0;
    auto [p, ec] = std::from_chars(s, e, v);
    if (p != e || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        std::printf(" Not a whole number: answer with one of the numbers offered. \n");
        return 0;
    }
    if (ec != std::errc() || n > namelen - 1)
        return 0;
    return v;
}

// The file of the run's own that a name denotes, under any spelling, or null.
static const char *own_file(const char *name)
{
    const char *own[1 + nweights] = {"wint.out"};
    for (int k = 0; k < nweights; k++)
        own[1 + k] = table_names[k];
    int k = which_file(name, own, 1 + nweights);
    return k < 0 ? nullptr : own[k];
}

// Refuses an input name that denotes a file the run writes itself, whether
// it exists yet or not: its data would be emptied or replaced before use.
static bool usable_input()
{
    if (const char *own = own_file(rs.filename[slot_in])) {
        std::printf(" The input file must not be %s: the program writes it itself. \n", own);
        return false;
    }
    return true;
}

// Refuses an output name that would empty the input or a file the run
// writes itself (two streams on one file would corrupt it): by name for
// files yet to be created, and by what the open reaches for the rest.
static bool usable_output()
{
    const char *out = rs.filename[slot_out];
    if (const char *own = own_file(out)) {
        std::printf(" The output file must not be %s: the program writes it itself. \n", own);
        return false;
    }
    int r = open_out(slot_out);
    if (r == opened)
        return true;
    if (r == unopenable) {
        int e = errno;
        std::printf(" Failed to create file: %s \n", out);
        say_failed(out, e);
    } else if (r == slot_in) {
        std::printf(" The output file must not be the input file: %s \n", out);
    } else {
        std::printf(" The output file must not be %s: the program writes it itself. \n", rs.filename[r]);
    }
    return false;
}

// Opens the input file into slot_in, remembering which file it is.
static bool open_input()
{
    const char *in = rs.filename[slot_in];
    if (int e = open_spectrum()) {
        std::printf(" Failed to open file: %s \n", in);
        say_failed(in, e);
        return false;
    }
    std::printf("\n\n File: %s opened. \n", in);
    return true;
}

void get_inputs()
{
    std::printf("\n  corvane - version 1.0, December 28, 2004 ");
    std::printf("\n  by the corvane authors ");
    std::printf("\n  Email;  corvane@example.org \n");
    std::printf("\n This program converts a PSD to a weighted format per ISO 2631. \n");
    std::printf("\n The PSD may have either a constant bandwidth or one-third octave format. \n");

    // The run's own files are named from the start, so that no answer can
    // reach one of them under another name.
    std::strcpy(rs.filename[slot_wint], "wint.out");
    for (int k = 0; k < nweights; k++)
        std::strcpy(rs.filename[slot_tab + k], table_names[k]);

    do
        std::printf("\n Enter filename for input PSD \n");
    while (!name(slot_in) || !usable_input() || !open_input());

    rs.units = 0;
    while (rs.units != 1 && rs.units != 2) {
        std::printf("\n\n Enter input units;\n  1=G^2/Hz  2= (m/sec^2)^2/Hz \n");
        rs.units = number();
    }

    // ORDER W
    rs.choice = 0;
    while (rs.choice < 1 || rs.choice > nweights) {
        std::printf("\n\n Enter weighting by choice number: \n");
        std::printf("\n  1= Wk  z-axis,      seat surface");
        std::printf("\n  2= Wd  x or y-axis, seat surface");
        std::printf("\n  3= Wf");
        std::printf("\n  4= Wc");
        std::printf("\n  5= We");
        std::printf("\n  6= Wj");
        std::printf("\n  7= Wb    \n\n");
        rs.choice = number();
    }

    do
        std::printf("\n Enter filename for output PSD \n");
    while (!name(slot_out) || !usable_output());

    create(slot_wint);
}
