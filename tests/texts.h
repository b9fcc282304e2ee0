// The console texts of corvane, as the user sees them.
#pragma once

#include <string>

inline const std::string banner =
    "\n  corvane - version 1.0, December 28, 2004 "
    "\n  by the corvane authors "
    "\n  Email;  corvane@example.org \n"
    "\n This program converts a PSD to a weighted format per ISO 2631. \n"
    "\n The PSD may have either a constant bandwidth or one-third octave format. \n";
inline const std::string ask_in = "\n Enter filename for input PSD \n";
inline const std::string ask_units = "\n\n Enter input units;\n  1=G^2/Hz  2= (m/sec^2)^2/Hz \n";
inline const std::string menu =
    "\n\n Enter weighting by choice number: \n"
    "\n  1= Wk  z-axis,      seat surface"
    "\n  2= Wd  x or y-axis, seat surface"
    "\n  3= Wf"
    "\n  4= Wc"
    "\n  5= We"
    "\n  6= Wj"
    "\n  7= Wb    \n\n";
inline const std::string ask_out = "\n Enter filename for output PSD \n";
inline const std::string reading = "\n reading input data\n";
inline const std::string calculating = "\n calculate weights \n";
inline const std::string integrating_in = "\n integrate input PSD \n";
inline const std::string applying = "\n apply weights \n";
inline const std::string integrating_out = "\n integrate output PSD \n";

inline std::string opened(const std::string &name)
{
    return "\n\n File: " + name + " opened. \n";
}

// The five texts of the final report; the key prompt ends without a line feed.
inline std::string report(const std::string &out)
{
    return "\n\n Output File: " + out + "  "
           "\n\n Format: freq (Hz)   Weighted PSD ((m/sec^2)^2)/Hz)     \n"
           "\n\n Calculation complete. \n Press any key to exit.";
}

// Everything a run prints up to the first stage, answers all accepted.
inline std::string dialogue(const std::string &in)
{
    return banner + ask_in + opened(in) + ask_units + menu + ask_out;
}
