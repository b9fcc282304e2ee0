// The line on standard error read from the input again: only from the file
// the run read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "harness.h"
#include "base/fileid.h"
#include "diagnosis/diagnosis.h"

namespace {

file_key key_of_name(const std::string &name)
{
    FILE *f = std::fopen(name.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    file_key k = key_of(f);
    std::fclose(f);
    return k;
}

} // namespace

TEST(diagnosis, quotes_only_the_file_it_read)
{
    tmpdir d;
    const std::string in = d / "in.psd";
    spit(in, "10 1\n20 0\n");
    const double freq[] = {10, 20}, amp[] = {1, 0};
    run_facts r{in.c_str(), key_of_name(in), freq, amp, weighting_id::wk, 0.1, 400, {-1, false, 0, 0, 0, 0, 0}, nullptr};

    testing::internal::CaptureStderr();
    explain_at(r, 1, "amplitude below 1e-60");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "corvane: " + in + ":2: amplitude below 1e-60: \"20 0\"\n");

    // Another file under the name since: its text is not the run's.
    spit(d / "new.psd", "10 1\n20 0\n");
    ASSERT_EQ(std::rename((d / "new.psd").c_str(), in.c_str()), 0);
    testing::internal::CaptureStderr();
    explain_at(r, 1, "amplitude below 1e-60");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "corvane: " + in + ": pair 2: amplitude below 1e-60 (its line could not be found)\n");
}
