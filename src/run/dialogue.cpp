#include "run/dialogue.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "base/fileid.h"
#include "base/input.h"
#include "base/say.h"
#include "run/outfile.h"
#include "run/run_state.h"
#include "spectrum/reader.h"
#include "weighting/tables.h"

// What asking gave: an answer to take, one to ask again for, or none, as
// standard input has ended.
enum class reply { taken, again, ended };

// Reads one whitespace-delimited answer into t, keeping at most
// namelen - 1 bytes; the rest of a longer answer is read and dropped.
// Returns its length, namelen for any longer answer, or -1 when standard
// input has ended before one.
static long answer(char *t)
{
    int c;
    do
        c = std::getchar();
    while (c != EOF && std::isspace(c));
    if (c == EOF)
        return -1;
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

// A file name answer into filename[slot]; again, with the reason printed,
// when it cannot be a name.
static reply name(int slot)
{
    char *t = rs.filename[slot];
    long n = answer(t);
    if (n < 0)
        return reply::ended;
    if (n > namelen - 1) {
        t[0] = '\0';
        std::printf(" File name too long: at most %d characters. \n", namelen - 1);
        return reply::again;
    }
    if ((long)std::strlen(t) != n) {
        t[0] = '\0';
        std::printf(" File name must not hold a NUL byte. \n");
        return reply::again;
    }
    return reply::taken;
}

// A number answer into v. Only a whole decimal integer counts; anything
// else is dropped as a whole (v 0), so the prompt is asked afresh and never
// loops for ever. A number too large for v is out of every range, like any
// other wrong number.
static reply number(long &v)
{
    char t[namelen];
    long n = answer(t);
    v = 0;
    if (n < 0)
        return reply::ended;
    const char *s = t, *e = t + (n < namelen - 1 ? n : namelen - 1);
    if (*s == '+' && s + 1 < e && s[1] != '-')
        s++;
    long x = 0;
    auto [p, ec] = std::from_chars(s, e, x);
    if (p != e || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        std::printf(" Not a whole number: answer with one of the numbers offered. \n");
        return reply::again;
    }
    if (ec == std::errc() && n <= namelen - 1)
        v = x;
    return reply::taken;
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
    opening o = open_out(slot_out);
    if (o.how == opening::opened)
        return true;
    if (o.how == opening::failed) {
        std::printf(" Failed to create file: %s \n", out);
        say_failed(out, o.err);
    } else if (o.other == slot_in) {
        std::printf(" The output file must not be the input file: %s \n", out);
    } else {
        std::printf(" The output file must not be %s: the program writes it itself. \n", rs.filename[o.other]);
    }
    return false;
}

// Opens the input file into slot_in, remembering which file it is.
static bool open_input()
{
    const char *in = rs.filename[slot_in];
    int e;
    if (!(rs.fp[slot_in] = open_input(in, e))) {
        std::printf(" Failed to open file: %s \n", in);
        say_failed(in, e);
        return false;
    }
    rs.key[slot_in] = key_of(rs.fp[slot_in]);
    std::printf("\n\n File: %s opened. \n", in);
    return true;
}

// The stop for an answer that never came.
static bool ended(stop_fault &why)
{
    std::printf("\n No answer: standard input has ended. \n");
    why = {stop_kind::no_answer, 0, 0, 0, 0};
    return false;
}

bool get_inputs(stop_fault &why)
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

    for (reply r = reply::again; r != reply::taken || !usable_input() || !open_input();) {
        std::printf("\n Enter filename for input PSD \n");
        if ((r = name(slot_in)) == reply::ended)
            return ended(why);
    }

    for (long units = 0; units != 1 && units != 2;) {
        std::printf("\n\n Enter input units;\n  1=G^2/Hz  2= (m/sec^2)^2/Hz \n");
        if (number(units) == reply::ended)
            return ended(why);
        rs.units = units == 1 ? psd_units::g2_per_hz : psd_units::si;
    }

    // The menu lists weighting_id's order.
    for (long choice = 0; !from_menu(choice, rs.chosen);) {
        std::printf("\n\n Enter weighting by choice number: \n");
        std::printf("\n  1= Wk  z-axis,      seat surface");
        std::printf("\n  2= Wd  x or y-axis, seat surface");
        std::printf("\n  3= Wf");
        std::printf("\n  4= Wc");
        std::printf("\n  5= We");
        std::printf("\n  6= Wj");
        std::printf("\n  7= Wb    \n\n");
        if (number(choice) == reply::ended)
            return ended(why);
    }

    for (reply r = reply::again; r != reply::taken || !usable_output();) {
        std::printf("\n Enter filename for output PSD \n");
        if ((r = name(slot_out)) == reply::ended)
            return ended(why);
    }

    return create(slot_wint, why);
}
