// corvane-record's reading of a record alone, for the benchmark to set the
// whole run's time against: the table reader over the file, the first four
// columns of every row as numbers, nothing weighted.
//   corvane_record_read FILE
#include <cstdio>
#include <vector>

#include "table/table.h"

int main(int argc, char **argv)
{
    std::FILE *f = argc == 2 ? std::fopen(argv[1], "rb") : nullptr;
    if (!f) {
        std::fprintf(stderr, "usage: corvane_record_read FILE\n");
        return 2;
    }
    table_reader t(f);
    if (!t.start(-1, 2))
        return 1;
    const std::size_t cols[] = {0, 1, 2, 3};
    const long block = 4096;
    std::vector<double> v(4 * block);
    std::vector<long long> lines(block);
    long long rows = 0;
    double sum = 0;
    for (long n; (n = t.read(cols, 4, v.data(), block, lines.data())) > 0; rows += n)
        for (long i = 0; i < 4 * n; i++)
            sum += v[std::size_t(i)];
    std::printf("%lld rows, sum %g\n", rows, sum);
    return t.error().why.empty() ? 0 : 1;
}
