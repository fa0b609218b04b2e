#pragma once
// One frame as the device recorded it: the commands from one Present to the next. Each draw carries the
// whole state it was drawn with, so the GL side replays draws independently and tests read a draw's
// transforms, material, lights and textures directly.
#include "platform/d3d8/d3d8.h"

#include <memory>
#include <variant>
#include <vector>

struct D3DDrawState
{
    D3DMATRIX World, View, Projection;
    D3DVIEWPORT8 Viewport;
    DWORD RenderStates[D3D_RENDERSTATE_COUNT];
    DWORD TextureStates[D3D_MAX_TEXTURE_STAGES][D3D_TSS_COUNT];
    D3DMATERIAL8 Material;
    // The enabled lights in index order, at most D3D_MAX_ACTIVE_LIGHTS.
    UINT LightCount;
    D3DLIGHT8 Lights[D3D_MAX_ACTIVE_LIGHTS];
    DWORD LightIndex[D3D_MAX_ACTIVE_LIGHTS];
    // Textures per stage; Pixels is null where no texture is set.
    D3DImageSnapshot Textures[D3D_MAX_TEXTURE_STAGES];

    DWORD RS(D3DRENDERSTATETYPE s) const { return RenderStates[s]; }
    DWORD TSS(DWORD stage, D3DTEXTURESTAGESTATETYPE t) const { return TextureStates[stage][t]; }
};

struct D3DCmdClear
{
    std::vector<D3DRECT> Rects; // empty: the whole viewport
    DWORD Flags;
    D3DCOLOR Color;
    float Z;
    DWORD Stencil;
    D3DVIEWPORT8 Viewport;
};

// A copy of an image surface's rectangle into the back buffer at a point (back-buffer pixels).
struct D3DCmdCopyToBackBuffer
{
    D3DImageSnapshot Source;
    RECT SourceRect;
    POINT DestPoint;
};

struct D3DCmdDraw
{
    D3DPRIMITIVETYPE Type;
    UINT PrimitiveCount;
    DWORD FVF;
    UINT Stride;
    // Vertices start at VertexByteOffset; indices (when present) count from there.
    std::shared_ptr<const std::vector<BYTE>> Vertices;
    UINT VertexByteOffset;
    UINT VertexCount; // vertices the draw reads from the offset (the highest index plus one)
    std::shared_ptr<const std::vector<BYTE>> Indices;
    bool Index32;
    UINT StartIndex;
    // The buffers drawn from, for comparison only (null for user-pointer draws).
    const void* pVertexBuffer;
    const void* pIndexBuffer;
    std::shared_ptr<const D3DDrawState> State;
};

struct D3DCmdBeginScene
{
};
struct D3DCmdEndScene
{
};

using D3DCommand =
    std::variant<D3DCmdClear, D3DCmdCopyToBackBuffer, D3DCmdDraw, D3DCmdBeginScene, D3DCmdEndScene>;

struct D3DFrame
{
    UINT BackBufferWidth = 0, BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    bool HasDepthBuffer = false;
    std::vector<D3DCommand> Commands;

    // Convenience for tests.
    std::vector<const D3DCmdDraw*> Draws() const
    {
        std::vector<const D3DCmdDraw*> out;
        for (const D3DCommand& c : Commands)
            if (const D3DCmdDraw* d = std::get_if<D3DCmdDraw>(&c)) out.push_back(d);
        return out;
    }
};

// True when replaying b would put exactly the same pixels on the screen as replaying a: the same back
// buffer and the same commands with bit-identical data, states, vertices and texture contents. Frames that
// share their buffers and states compare by pointer; copied vertex data (user-pointer draws, text) is
// compared byte by byte.
bool D3DFramesEqual(const D3DFrame& a, const D3DFrame& b);
