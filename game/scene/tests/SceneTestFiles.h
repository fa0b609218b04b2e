#pragma once
// Small fixtures for the scene's tests: a scratch folder that is the current folder for the test's life,
// with an Art folder; tiny text models and pictures written into it; a device without a window.
#include "platform/d3d8/D3DFrame.h"
#include "platform/d3d8/d3d8.h"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace scenetest
{
namespace fs = std::filesystem;

class ScratchFolder
{
public:
    ScratchFolder()
    {
        m_dir = fs::temp_directory_path() / ("scene_test_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "Art");
        m_old = fs::current_path();
        fs::current_path(m_dir);
    }
    ~ScratchFolder()
    {
        fs::current_path(m_old);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    const fs::path& Dir() const { return m_dir; }

private:
    fs::path m_dir, m_old;
};

inline void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A 2 by 2 picture of one colour.
inline void WritePicture(const fs::path& path, unsigned char r, unsigned char g, unsigned char b)
{
    std::string s = "P6\n2 2\n255\n";
    for (int i = 0; i < 4; ++i)
        s += std::string{char(r), char(g), char(b)};
    WriteFile(path, s);
}

// A number as a model file has it: a point, whatever the locale (std::to_string follows the locale).
inline std::string Num(float v)
{
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// A material block: diffuse colour with alpha, and a texture name or none.
inline std::string Material(float r, float g, float b, float a, const char* texture = nullptr)
{
    std::string s = "  Material {\n   " + Num(r) + ";" + Num(g) + ";" + Num(b) + ";" + Num(a) +
                    ";;\n   5.0;\n   0.5;0.5;0.5;;\n   0.0;0.0;0.0;;\n";
    if (texture) s += "   TextureFilename {\n    \"" + std::string(texture) + "\";\n   }\n";
    return s + "  }\n";
}

// A box of 8 corners around centre (cx, cy, cz) with half sizes (hx, hy, hz): 12 triangles, face f using
// material f % materials (no material list when materials is 0).
inline std::string BoxModel(float cx, float cy, float cz, float hx, float hy, float hz, int materials,
                            const std::string& materialBlocks = "")
{
    std::string s = "xof 0302txt 0032\n\nMesh {\n 8;\n";
    for (int i = 0; i < 8; ++i)
    {
        const float x = cx + ((i & 1) ? hx : -hx), y = cy + ((i & 2) ? hy : -hy),
                    z = cz + ((i & 4) ? hz : -hz);
        s += " " + Num(x) + ";" + Num(y) + ";" + Num(z) + ";" + (i < 7 ? "," : ";") + "\n";
    }
    static const int tri[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                   {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    s += " 12;\n";
    for (int f = 0; f < 12; ++f)
        s += " 3;" + std::to_string(tri[f][0]) + "," + std::to_string(tri[f][1]) + "," +
             std::to_string(tri[f][2]) + ";" + (f < 11 ? "," : ";") + "\n";
    if (materials > 0)
    {
        s += " MeshMaterialList {\n  " + std::to_string(materials) + ";\n  12;\n";
        for (int f = 0; f < 12; ++f)
            s += "  " + std::to_string(f % materials) + (f < 11 ? ",\n" : ";;\n");
        s += materialBlocks + " }\n";
    }
    return s + "}\n";
}

// A device with no window: frames are recorded and read back by the tests.
class HeadlessDevice
{
public:
    HeadlessDevice()
    {
        m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = 64;
        p.BackBufferHeight = 64;
        p.Windowed = TRUE;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D16;
        EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &m_dev), D3D_OK);
    }
    ~HeadlessDevice()
    {
        if (m_dev) m_dev->Release();
        m_d3d->Release();
    }
    IDirect3DDevice8* operator->() const { return m_dev; }
    operator IDirect3DDevice8*() const { return m_dev; }

private:
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_dev = nullptr;
};

// References held on an object besides the caller's one, read without changing them.
template <class T> DWORD RefCount(T* p)
{
    p->AddRef();
    return p->Release();
}
} // namespace scenetest
