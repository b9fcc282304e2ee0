// Text printed as printf prints it, appended to a string whole: a file's
// name in it has no bound.
#pragma once

#include <cstdarg>
#include <string>

void appendf(std::string &s, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void vappendf(std::string &s, const char *fmt, va_list ap) __attribute__((format(printf, 2, 0)));
