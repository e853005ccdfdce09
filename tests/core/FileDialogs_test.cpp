#include "engine/core/QN_FileDialogs.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/QN_ApplInfo.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes HandleBytes(Handle h) {
    const auto* p = reinterpret_cast<const unsigned char*>(*h);
    return Bytes(p, p + GetHandleSize(h));
}

} // namespace

TEST(FileDialogs, TypeListHoldsCreatorCountAndTypes) {
    const OSType savedCreator = APPL.creator;
    APPL.creator = FourCC("GH3!");

    const OSType types[] = {FourCC("TEXT"), FourCC("PICT")};
    Handle list = NewTypeList(types, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(HandleBytes(list), (Bytes{'G', 'H', '3', '!', 0,   0,   0, 2, 'T', 'E',
                                        'X', 'T', 'P', 'I', 'C', 'T', 0, 0, 0,   0}));
    DisposeHandle(list);

    list = NewTypeList(FourCC("levl"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(HandleBytes(list),
              (Bytes{'G', 'H', '3', '!', 0, 0, 0, 1, 'l', 'e', 'v', 'l', 0, 0, 0, 0}));
    DisposeHandle(list);

    list = NewTypeList(nullptr, 3);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(HandleBytes(list), (Bytes{'G', 'H', '3', '!', 0, 0, 0, 0, 0, 0, 0, 0}));
    DisposeHandle(list);

    APPL.creator = savedCreator;
}
