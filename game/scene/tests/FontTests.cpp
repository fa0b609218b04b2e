#include "game/scene/Font3D.h"
#include "platform/d3d8/D3DFrame.h"

#include <gtest/gtest.h>

// This program has no window system: the font cannot draw its glyphs, and says so without harm.
TEST(Font, WithoutTheWindowSystemHasNoGlyphsAndDrawsNothing)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 64, p.BackBufferHeight = 64, p.Windowed = TRUE;
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &dev), D3D_OK);
    C3DFont font("Arial", 10, 0);
    EXPECT_EQ(font.InitDeviceResources(dev), E_FAIL);
    EXPECT_EQ(font.GetTexture(), nullptr);
    EXPECT_EQ(font.RestoreDeviceResources(), S_OK);
    EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "x"), E_FAIL);
    SIZE s{};
    EXPECT_EQ(font.GetTextExtent("x", &s), S_OK);
    EXPECT_EQ(s.cx, 0);
    EXPECT_TRUE(dev->GetRecordingFrame().Draws().empty());
    dev->Release();
    d3d->Release();
}
