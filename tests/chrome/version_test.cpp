// Version resources and library versions of real modules.
#include "chrome/ComCtlVersion.h"
#include "chrome/FileVersionReader.h"
#include "tolva_version.h"
#include <gtest/gtest.h>

TEST(FileVersionReaderTest, ReadsOurOwnVersionResource) {
    // This program carries the same version resource as tolva.exe.
    CFileVersionReader reader;
    // nullptr reads the version resource of the running module itself.
    ASSERT_TRUE(reader.ReadFileVersion(nullptr));
    // 0xFEEF04BD is the fixed signature of every VS_FIXEDFILEINFO, so matching it shows the fixed
    // part was found.
    EXPECT_EQ(reader.FixedInfo().dwSignature, 0xFEEF04BDu);
    // The release version of the VERSION file, in the numbers and in the texts.
    EXPECT_EQ(reader.FixedInfo().dwFileVersionMS, (DWORD{TOLVA_VERSION_MAJOR} << 16) | DWORD{TOLVA_VERSION_MINOR});
    EXPECT_EQ(reader.FixedInfo().dwFileVersionLS, DWORD{TOLVA_VERSION_PATCH} << 16);
    EXPECT_EQ(reader.FixedInfo().dwProductVersionMS, reader.FixedInfo().dwFileVersionMS);
    EXPECT_EQ(reader.GetVersionString("CompanyName"), "Quillmark Labs");
    EXPECT_EQ(reader.GetVersionString("ProductName"), "Ridgeplan");
    EXPECT_EQ(reader.GetVersionString("FileVersion"), TOLVA_VERSION_TEXT);
    EXPECT_EQ(reader.GetVersionString("ProductVersion"), TOLVA_VERSION_TEXT);
    // An unknown key gives an empty string rather than failing the reader.
    EXPECT_EQ(reader.GetVersionString("NoSuchEntry"), "");
}

TEST(FileVersionReaderTest, ModuleWithoutVersionResourceFailsAndStaysZero) {
    CFileVersionReader reader;
    // This module has no version resource, so the read fails and the fixed part keeps its zeros.
    EXPECT_FALSE(reader.ReadFileVersion(TOLVA_GEN_EXE));
    EXPECT_EQ(reader.FixedInfo().dwSignature, 0u);
    EXPECT_EQ(reader.FixedInfo().dwFileVersionMS, 0u);
    EXPECT_EQ(reader.GetVersionString("CompanyName"), "");
    // The code page stays at 1252 after the failed read.
    EXPECT_EQ(reader.CodePage(), 1252);
    EXPECT_FALSE(reader.ReadFileVersion("no-such-module.dll"));
}

TEST(FileVersionReaderTest, LibraryVersions) {
    CFileVersionReader reader;
    DLLVERSIONINFO info{};
    ASSERT_TRUE(reader.GetDllVersion("comctl32.dll", info));
    EXPECT_EQ(info.cbSize, sizeof info);
    // The version is folded as major * 100 + minor, so 5.81 gives 581, and at least 470 is
    // required.
    EXPECT_GE(static_cast<int>(info.dwMajorVersion * 100 + info.dwMinorVersion), 470);

    // No "DllGetVersion": the record is left as it was.
    DLLVERSIONINFO untouched{};
    untouched.dwMajorVersion = 77;
    // kernel32.dll has no DllGetVersion export, so the call fails and the record, cbSize included,
    // keeps its values.
    EXPECT_FALSE(reader.GetDllVersion("kernel32.dll", untouched));
    EXPECT_EQ(untouched.dwMajorVersion, 77u);
    EXPECT_EQ(untouched.cbSize, 0u);
    EXPECT_FALSE(reader.GetDllVersion("no-such-module.dll", untouched));
}

TEST(FileVersionReaderTest, CommonControlsVersionIsReadBeforeStart) {
    CFileVersionReader reader;
    DLLVERSIONINFO info{};
    ASSERT_TRUE(reader.GetDllVersion("comctl32.dll", info));
    // GetComCtlVersion must give the same folded number as the DLL reports itself.
    EXPECT_EQ(GetComCtlVersion(), static_cast<int>(info.dwMajorVersion * 100 + info.dwMinorVersion));
}
