// The one check for path components taken from outside the program.
#include <gtest/gtest.h>

#include <string>

#include "core/QuSafeName.h"

TEST(SafePathComponent, PlainNamesPassAndEverythingElseIsRefused) {
    // These names lie just outside the refused patterns: CONSOLE only begins with a device name,
    // COM0 and LPT lack a digit from 1 up, and dots may end a name or stand inside it.
    for (const char* name : {"Camp", "000000001-Village", "a b", "CONSOLE", "COM0", "LPT", "name.", "x..y"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(dimmIsSafePathComponent(name));
    }
    const struct {
        std::string name;
        const char* reason;
    } refused[] = {
        {"", "empty"},          {std::string(65, 'a'), "64"},
        {"a/b", "separator"},   {"a\\b", "separator"},
        {".", "dot"},           {"..", "dot"},
        {".hidden", "dot"},     {"tab\tname", "control"},
        {"CON", "device"},      {"con", "device"},
        {"Nul.txt", "device"},  {"COM1", "device"},
        {"lpt9.sav", "device"}, {"AUX", "device"},
        {"prn.", "device"},     {std::string("a\0b", 3), "control"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Starts as null for each case, so the reason checked below can only come from this call.
        const char* why = nullptr;
        EXPECT_FALSE(dimmIsSafePathComponent(CString(c.name.data(), static_cast<int>(c.name.size())), &why));
        ASSERT_NE(why, nullptr);
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << why;
    }
    // Sixty-four characters is the longest name accepted; the table refuses 65.
    EXPECT_TRUE(dimmIsSafePathComponent(std::string(64, 'a').c_str()));
}
