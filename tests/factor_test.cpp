// The conversion of the tables from dB to power factors: the same bits on
// every build.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "harness.h"
#include "run/outfile.h"
#include "run/run_state.h"
#include "run/stages.h"
#include "weighting/factor.h"
#include "weighting/tables.h"

namespace {

// Comparing the bit patterns as integers asks for identity, not nearness: two doubles one unit in
// the last place apart differ here, and a NaN matches itself where as doubles it would not.
std::uint64_t bits(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

// The factors of the Linux build, glibc's pow(10, dB / 10) (correctly
// rounded for every entry), as bit patterns. Not an independent answer but
// the oracle of identity: each Windows build must give these bits too.
// Columns Wk, Wd, Wf, Wc, We, Wj, Wb (the rows of weighting_id); the band centre in Hz ends each row.
const std::uint64_t linux_factors[nbands][nweights] = {
    {0x3e112e0be826d695, 0x3e112e0be826d695, 0x3f43299324a9985f, 0x3e112e0be826d695, 0x3e112e0be826d695, 0x3e112e0be826d695, 0x3e112e0be826d695},  // 0.02
    {0x3e112e0be826d695, 0x3e112e0be826d695, 0x3f573ff569652130, 0x3e112e0be826d695, 0x3e112e0be826d695, 0x3e112e0be826d695, 0x3e112e0be826d695},  // 0.025
    {0x3e112e0be826d695, 0x3e112e0be826d695, 0x3f6d448df1cbb487, 0x3e112e0be826d695, 0x3e112e0be826d695, 0x3e112e0be826d695, 0x3e112e0be826d695},  // 0.0315
    {0x3e112e0be826d695, 0x3e112e0be826d695, 0x3f8355990f2061bf, 0x3e112e0be826d695, 0x3e112e0be826d695, 0x3e112e0be826d695, 0x3e112e0be826d695},  // 0.04
    {0x3e112e0be826d695, 0x3e112e0be826d695, 0x3f9922df44900b56, 0x3e112e0be826d695, 0x3e112e0be826d695, 0x3e112e0be826d695, 0x3e112e0be826d695},  // 0.05
    {0x3e112e0be826d695, 0x3e112e0be826d695, 0x3fb22a49f2bcb569, 0x3e112e0be826d695, 0x3e112e0be826d695, 0x3e112e0be826d695, 0x3e112e0be826d695},  // 0.063
    {0x3e112e0be826d695, 0x3e112e0be826d695, 0x3fcb2d728c49030d, 0x3e112e0be826d695, 0x3e112e0be826d695, 0x3e112e0be826d695, 0x3e112e0be826d695},  // 0.08
    {0x3f4ff2ce4dd0d0f1, 0x3f6ff1ad19a2dbda, 0x3fdeea6f77339199, 0x3f6fcc1a68ea501a, 0x3f7002438a757621, 0x3f4f70092b06116b, 0x3f447c5422899652},  // 0.1
    {0x3f6361b17738a2bd, 0x3f83610204fc6f81, 0x3fe9a758c1057659, 0x3f8355990f2061bf, 0x3f8377e828039331, 0x3f631d9dc20cfacd, 0x3f58cc5604006eee},  // 0.125
    {0x3f798c557329e634, 0x3f99a99d73476ef0, 0x3ff02f6df015a0f1, 0x3f998b6e2ec27fb9, 0x3f99d72747987650, 0x3f793298d7ed571a, 0x3f7061b98344d8a5},  // 0.16
    {0x3f8e156779d13643, 0x3fae49b776786bd4, 0x3fef7d04dbc4a2bf, 0x3fb00a939d9949fb, 0x3faea3801e10f5fe, 0x3f8dbd3f389d4ea2, 0x3f836c71b69fbe16},  // 0.2
    {0x3fa0ea383ade9982, 0x3fc111aedafb9a9d, 0x3fe757b746cbadbb, 0x3fc0f39a331ea9a3, 0x3fc162ebe78a5a81, 0x3fa0b8a6ebb0ba5f, 0x3f95d7a635b6eca2},  // 0.25
    {0x3fb1b5fbc37217d2, 0x3fd1f46c27270bbe, 0x3fd880335a294d62, 0x3fd1ca483f6e9d2f, 0x3fd26a545e38a706, 0x3fb1821557d7bcab, 0x3fa6d14e3a6cd11d},  // 0.315
    {0x3fbfb693ca8def94, 0x3fe042d7975e7037, 0x3fc2e3985cf217c3, 0x3fe000486cd31817, 0x3fe000486cd31817, 0x3fbf7eb07d97ca41, 0x3fb46dbcec6b7617},  // 0.4
    {0x3fc665e5cb086831, 0x3fe749f8df65990b, 0x3fa9a9294b8536e9, 0x3fe6c242d7b3a854, 0x3fe7c6d0123230b7, 0x3fc63e6cfe526f75, 0x3fbc86a401fd225a},  // 0.5
    {0x3fcaeda943d76273, 0x3fec8520affa0a4b, 0x3f8bb0c113425213, 0x3feb9d852ff9e0f6, 0x3fec318d67f7e80f, 0x3fcaddce63d257ec, 0x3fc13a1d7e485ca9},  // 0.63
    {0x3fcd1f0a0d04dc18, 0x3fef7d04dbc4a2bf, 0x3f6708fbc365a6e7, 0x3fee479327ca6e3b, 0x3fec52ddf8ace190, 0x3fcd303993259056, 0x3fc2964783625122},  // 0.8
    {0x3fcdccb07eb050ff, 0x3ff05f687901262c, 0x3f4221d64fa82b51, 0x3fef6a7aa985f491, 0x3fe8c8641bb20597, 0x3fce0191a8ce9730, 0x3fc2f9ea4e924f2f},  // 1
    {0x3fce1346de285783, 0x3ff0428dfd47b7da, 0x3f1a180d7c4aac2e, 0x3ff0000000000000, 0x3fe30faa0e3d83f5, 0x3fce250686bd75d2, 0x3fc31056a00901df},  // 1.25
    {0x3fcf46a21bb1820e, 0x3fee008209b70041, 0x3eedd411ccc9b180, 0x3ff038fb252c7f4d, 0x3fd9899fbe7bd6ee, 0x3fcdde467f3447e3, 0x3fc3f65775cd451a},  // 1.6
    {0x3fd2144889af48ed, 0x3fe95c2bc00e6756, 0x3ec42b546d9165d0, 0x3ff05f687901262c, 0x3fd0c1a18be18eda, 0x3fcdbb24d8e0e405, 0x3fc63e6cfe526f75},  // 2
    {0x3fd96b961ace0106, 0x3fe3482b0a8294cb, 0x3e9b268f96c5de3f, 0x3ff08ff13b8992e5, 0x3fc563d468db191e, 0x3fce90614874e36a, 0x3fcf3437eeefba7e},  // 2.5
    {0x3fe4a9330ec74b47, 0x3fda5fce45d24a09, 0x3e711806871134a0, 0x3ff0b72c8c705f62, 0x3fbabeadad80989b, 0x3fd18bcb8d33206b, 0x3fdc10e30f4f1475},  // 3.15
    {0x3fedeed7e15e9c35, 0x3fd0c1a18be18eda, 0x3e443a17c2dfbb69, 0x3ff0c109dd4962a0, 0x3fb06a3b2821abcb, 0x3fd93ec9d7053acc, 0x3fe94d3d441cf907},  // 4
    {0x3ff1435da361a7fb, 0x3fc57073ebc29508, 0x3e112e0be826d695, 0x3ff06911fe854467, 0x3fa4cf558149d3f3, 0x3fe424ea26800bf5, 0x3ff0caed006d37dc},  // 5
    {0x3ff1c9a7352999b4, 0x3fbabeadad80989b, 0x3e112e0be826d695, 0x3fee5971ad599906, 0x3f9a145cd9bb8ec0, 0x3feca6d40240d6bc, 0x3ff1c9a7352999b4},  // 6.3
    {0x3ff12f0f85a41830, 0x3fb06a3b2821abcb, 0x3e112e0be826d695, 0x3fe96b230bcdc434, 0x3f901e1a05180806, 0x3ff08ff13b8992e5, 0x3ff0caed006d37dc},  // 8
    {0x3fef4586fe0e0d60, 0x3fa4cf558149d3f3, 0x3e112e0be826d695, 0x3fe3482b0a8294cb, 0x3f8493147d24ad7c, 0x3ff0fcb47b07a1df, 0x3fee5971ad599906},  // 10
    {0x3fea120eb7f8fab0, 0x3f9a80d84906d56c, 0x3e112e0be826d695, 0x3fdabdbb940177ae, 0x3f7a4391d9cf7945, 0x3ff0d4d5f94b5a9b, 0x3fea4fcfd15cc4fe},  // 12.5
    {0x3fe2ee12aa0b4365, 0x3f901e1a05180806, 0x3e112e0be826d695, 0x3fd0c1a18be18eda, 0x3f7002438a757621, 0x3ff099b76569beaf, 0x3fe4ff245b86472f},  // 16
    {0x3fd9e49247e5cba4, 0x3f8486f75173cba2, 0x3e112e0be826d695, 0x3fc563d468db191e, 0x3f647b9ab1d48333, 0x3ff05f687901262c, 0x3fe009b9cf334252},  // 20
    {0x3fd0d56e5b1f666a, 0x3f7a341b1f710bcd, 0x3e112e0be826d695, 0x3fbb0df58ffdc4cd, 0x3f5a259a2fba5ecc, 0x3ff038fb252c7f4d, 0x3fd7062213501b22},  // 25
    {0x3fc4f38537744978, 0x3f7061b98344d8a5, 0x3e112e0be826d695, 0x3fb0c2393fd6f9eb, 0x3f5058a8494d2b12, 0x3ff0000000000000, 0x3fcefd3a5ceb7e5f},  // 31.5
    {0x3fb94e94e130ecdf, 0x3f63f875b7a3aa8e, 0x3e112e0be826d695, 0x3fa44a186f7336e0, 0x3f43f92a85097b29, 0x3fef6a7aa985f491, 0x3fc3c77d60173fa5},  // 40
    {0x3faeec135253bdd6, 0x3f58af2b04f0c177, 0x3e112e0be826d695, 0x3f98f693258c9532, 0x3f38b00a7f35cfb1, 0x3fee479327ca6e3b, 0x3fb9132f8168b370},  // 50
    {0x3fa1b64beed5154e, 0x3f4c8a2c11435bca, 0x3e112e0be826d695, 0x3f8cbac8aead8d49, 0x3f2c8b2e7353227b, 0x3febbe26d4e854d5, 0x3fad427c1af94240},  // 63
    {0x3f91f5b147dc2f58, 0x3f3d12849e2f3ee0, 0x3e112e0be826d695, 0x3f7d32ce48331d3d, 0x3f1d138bd2a59cc0, 0x3fe6c242d7b3a854, 0x3f9df17d71411a7d},  // 80
    {0x3f801e62fa2cf3d1, 0x3f2a366c43ebe18c, 0x3e112e0be826d695, 0x3f6a4408bc826885, 0x3f0a37599465bc25, 0x3fe000486cd31817, 0x3f8b7ff49f8b4d38},  // 100
    {0x3f67e649b3a2a08a, 0x3f1385cfc9f458ff, 0x3e112e0be826d695, 0x3f53846e5dd490ac, 0x3ef37b018014c840, 0x3fd2a0eb3ec005a3, 0x3f7487543c6a9257},  // 125
    {0x3f4a92d59c645450, 0x3ef5b4fe4d763226, 0x3e112e0be826d695, 0x3f35b37556637c5f, 0x3ed5b5c2d36be14c, 0x3fc0f39a331ea9a3, 0x3f56d352ba09d490},  // 160
    {0x3f2e2a5b77c732a6, 0x3ed8b2a91d718e7b, 0x3e112e0be826d695, 0x3f18b0ea01621c45, 0x3eb8a4fd85ca1b38, 0x3fae261770711e64, 0x3f39e926b3ffd8da},  // 200
    {0x3f108a4876c1311e, 0x3ebac63fadcd2ddf, 0x3e112e0be826d695, 0x3efad426d554a2fa, 0x3e9ac7321465bd81, 0x3f998b6e2ec27fb9, 0x3f1c276bc2ca7f4b},  // 250
    {0x3ef09e6a4f05e62b, 0x3e9b36956649046f, 0x3e112e0be826d695, 0x3edb34a8c13119c1, 0x3e7b378bc5e62795, 0x3f8493147d24ad7c, 0x3ef6ad80da4fa48d},  // 315
    {0x3ecfe4814f5ff5a1, 0x3e7a1cab0373e836, 0x3e112e0be826d695, 0x3eba1ad24deb2aa8, 0x3e5a1d976ac2166b, 0x3f6fdede37d052d8, 0x3edb751a369fb47c},  // 400
};

} // namespace

// Exact powers of ten are the correctly rounded decimals, whatever the C
// library's pow gives (one runtime's is four units in the last place above
// 1e-9).
TEST(factor, powers_of_ten)
{
    // Each dB is a multiple of 10, so 10^(dB/10) is an exact power of ten, and each literal in
    // want is that power's correctly rounded double; -30 dB, for one, must give the very bits of
    // 1e-3.
    struct { double db, want; } rows[] = {
        {-90, 1e-9}, {-80, 1e-8}, {-30, 1e-3}, {-20, 0.01}, {-10, 0.1},
        {0, 1}, {10, 10}, {20, 100}, {30, 1000}, {60, 1e6},
    };
    for (auto &r : rows) {
        // Names the dB of the failing row, since the loop runs under one test name.
        SCOPED_TRACE(r.db);
        // factor must equal the decimal literal bit for bit, not merely come close to it.
        EXPECT_EQ(bits(factor(r.db)), bits(r.want));
    }
    // so the weighted check stops a run at a -90 dB band alike everywhere
    EXPECT_LT(9.999999999999997e-52 * factor(-90), 1e-60);
    // By the rows above, factor(-90) is exactly 1e-9, so 1e-51 times it reaches 1e-60 while the
    // largest value tried below 1e-51 falls under it; a factor a few units in the last place
    // higher could move that boundary from one build to the next.
    EXPECT_GE(1e-51 * factor(-90), 1e-60);
}

// The tables as the program converts them, and their dB values as it
// writes them to the table files, in a working directory of its own.
class tables : public ::testing::Test {
protected:
    // Constructed before SetUp, so the directory exists when SetUp moves into it; TearDown runs
    // before the members are destroyed, so the process has left it by then.
    tmpdir d;
    // The working directory from before SetUp, put back in TearDown so that tests run after this
    // one resolve relative paths as before.
    std::string home;
    // Indexed [band][weighting], the same order as linux_factors, and filled from the table files
    // rather than from the program's memory.
    double db[nbands][nweights];

    // Runs before each test of the fixture, so every test sees tables converted afresh in a
    // directory of its own.
    void SetUp() override
    {
        home = std::filesystem::current_path().string();
        // The table files are opened by bare name, so they land in the fixture's own directory and
        // not in the one the tests started from.
        std::filesystem::current_path(d.path);
        // Cleared so nothing a previous test in the same process left in rs carries into this
        // conversion.
        std::memset(&rs, 0, sizeof rs);
        rs.chosen = weighting_id::wk;
        // Value-initialised; the steps below fill it in when they fail, while the ASSERTs look
        // only at their boolean results.
        stop_fault why{};
        // Fills rs.tab.w with the factors that factors_as_on_linux compares, and writes the dB
        // tables; a fatal failure here ends SetUp and the test body does not run.
        ASSERT_TRUE(calculate_weights(why));
        // One table file per weighting, each named by table_names[k] in the column order of
        // linux_factors.
        for (int k = 0; k < nweights; k++) {
            // Closed before it is read, so slurp sees the file's full contents rather than
            // whatever had reached the disk so far.
            ASSERT_TRUE(close_out(slot_tab + k, why));
            std::string t = slurp(table_names[k]);
            // p walks through the text, one band per pass of the inner loop.
            const char *p = t.c_str();
            for (int j = 0; j < nbands; j++) {
                // The band centre is read only to step past it; the dB that follows it is what is
                // kept.
                double fc;
                int n = 0;
                // sscanf returns 2 only when both numbers are read, and %n, which it does not
                // count, then holds the bytes consumed; for a line "0.1 -40.2" n covers both
                // numbers and the blanks before them.
                ASSERT_EQ(std::sscanf(p, "%lf %lf%n", &fc, &db[j][k], &n), 2) << table_names[k];
                // n is set whenever the ASSERT above passes, so p always moves on to the next
                // band's line.
                p += n;
            }
        }
    }
    // Puts back the working directory saved in SetUp, so tests in other suites do not run inside
    // the fixture's directory.
    void TearDown() override { std::filesystem::current_path(home); }
};

// The factors stay in rs.tab.w after SetUp; that table is indexed [weighting][band], the transpose
// of linux_factors.
TEST_F(tables, factors_as_on_linux)
{
    for (int j = 0; j < nbands; j++)
        for (int k = 0; k < nweights; k++) {
            // The trace shows the dB read back from the file, so a failing factor can be checked
            // against its source by hand.
            SCOPED_TRACE(testing::Message() << table_names[k] << ", band " << j << ", " << db[j][k] << " dB");
            // Every build must reproduce these patterns exactly, whatever its pow gives.
            EXPECT_EQ(bits(rs.tab.w[k][j]), linux_factors[j][k]);
        }
}

#if defined(__GLIBC__)
// The list above is what glibc's pow gives, so on Linux the conversion
// changes no factor.
TEST_F(tables, factors_as_glibc_pow)
{
    // Only on glibc, whose pow the list was taken from, can pow stand in as the reference.
    for (int j = 0; j < nbands; j++)
        for (int k = 0; k < nweights; k++) {
            SCOPED_TRACE(testing::Message() << table_names[k] << ", band " << j << ", " << db[j][k] << " dB");
            // Converts the dB read back from the files with pow directly; passing means that, on
            // glibc, the program's factor gives the same bits as pow(10, dB / 10) for every table
            // entry.
            EXPECT_EQ(bits(std::pow(10.0, db[j][k] / 10.0)), linux_factors[j][k]);
        }
}
#endif
