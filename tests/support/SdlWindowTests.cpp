#include "tests/support/SdlWindowTests.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/XDisplay.h"

std::string SelectSdlBackendForTest() {
    std::string reason = WhyNoXDisplay();
    if (!reason.empty())
        return reason;
    HeadlessResetEvents();
    PlatformSelectBackend(PlatformBackend::SDL);
    return {};
}

void SelectHeadlessBackendAfterTest() {
    PlatformSelectBackend(PlatformBackend::Headless);
    HeadlessResetEvents();
}

void KeepWindowShot(const char* folderVariable, const std::string& name, int width, int height,
                    const std::vector<uint32_t>& pixels) {
    const char* folder = std::getenv(folderVariable);
    if (!folder || !*folder)
        return;
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (uint32_t pixel : pixels)
        rgb.insert(rgb.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
    std::vector<uint8_t> png;
    ASSERT_EQ(EncodePNG(rgb.data(), uint32_t(width), uint32_t(height), 3, &png), noErr);
    std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}
