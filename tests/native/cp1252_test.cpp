// The Windows-1252 table: every byte to its character in UTF-8 and back.
#include "index/Cp1252.h"
#include <gtest/gtest.h>

// The cases sit at the edges of the table. 0x7F passes through unchanged. Most of 0x80 to 0x9F map
// to characters elsewhere, while the five undefined bytes come out as C2 followed by the same
// byte.
TEST(Cp1252, BytesBecomeTheirCharactersUndefinedOnesTheControlsOfTheirNumber) {
    const struct {
        unsigned char byte;
        const char* utf8;
    } cases[] = {
        {0x41, "A"},          {0x7F, "\x7F"},         {0x80, "\xE2\x82\xAC"}, {0x81, "\xC2\x81"},
        {0x8A, "\xC5\xA0"},   {0x8D, "\xC2\x8D"},     {0x8F, "\xC2\x8F"},     {0x90, "\xC2\x90"},
        {0x92, "\xE2\x80\x99"}, {0x99, "\xE2\x84\xA2"}, {0x9D, "\xC2\x9D"},   {0x9F, "\xC5\xB8"},
        {0xA0, "\xC2\xA0"},   {0xE9, "\xC3\xA9"},     {0xFF, "\xC3\xBF"},
    };
    for (const auto& c : cases) {
        // A failure then names the byte it came from.
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(Cp1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
    }
}

TEST(Cp1252, EveryByteComesBackAndForeignTextIsRefused) {
    std::string all;
    // Bytes 1 to 255, each once, in one string, so the round trip covers every non-zero byte.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    std::string back;
    // Comparing `back` would mean nothing if the conversion had failed, so a failure stops the
    // test here.
    ASSERT_TRUE(Utf8ToCp1252(utf8, back));
    EXPECT_EQ(back, all);

    for (const char* foreign : {"\xC4\x80", "\xE6\x97\xA5", "\xF0\x9F\x98\x80"}) EXPECT_FALSE(Utf8ToCp1252(foreign, back)) << foreign;
    // Each of these is malformed UTF-8, so the checker and the converter must both refuse it.
    for (const char* broken : {"\xC3", "\xC0\xAF", "\xE9t\xE9", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        EXPECT_FALSE(IsValidUtf8(broken)) << broken;
        EXPECT_FALSE(Utf8ToCp1252(broken, back)) << broken;
    }
}
