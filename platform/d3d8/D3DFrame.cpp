/*
 * Decides whether two recorded frames would replay to the same pixels. D3DFramesEqual first
 * compares the back-buffer description and the command count, then walks the commands in pairs,
 * requiring the same variant alternative and sending each pair through std::visit to the
 * SameCommand overload for that type. Draws compare their scalars and buffer pointers first, then
 * vertex and index bytes through SameBytes, then the shared draw state through SameState.
 * Plain-data blocks are compared bit for bit, and textures by id, version and pixels.
 */
#include "platform/d3d8/D3DFrame.h"

#include <cstring>

namespace
{
template <class T> bool SameBits(const T& a, const T& b)
{
    // memcmp compares raw bytes, so floats compare by their bits: 0.0f and -0.0f differ, while a
    // NaN equals a NaN with the same bits.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameImage(const D3DImageSnapshot& a, const D3DImageSnapshot& b)
{
    // Two stages with no texture match only if their Id, Version and Pixels still compare equal.
    return a.Id == b.Id && a.Version == b.Version && a.Pixels == b.Pixels;
}

bool SameBytes(const std::shared_ptr<const std::vector<BYTE>>& a,
               const std::shared_ptr<const std::vector<BYTE>>& b)
{
    // The same pointer, both null included, is equal without reading any bytes. Otherwise both
    // must be set with equal contents, so a null pointer never equals an empty vector.
    if (a == b) return true;
    return a && b && *a == *b;
}

bool SameState(const D3DDrawState& a, const D3DDrawState& b)
{
    if (&a == &b) return true;
    if (!SameBits(a.World, b.World) || !SameBits(a.View, b.View) || !SameBits(a.Projection, b.Projection) ||
        !SameBits(a.Viewport, b.Viewport) || !SameBits(a.RenderStates, b.RenderStates) ||
        !SameBits(a.TextureStates, b.TextureStates) || !SameBits(a.Material, b.Material) ||
        a.LightCount != b.LightCount)
        return false;
    // Only the first LightCount slots take part; later slots may hold anything. The second bound
    // keeps a count above D3D_MAX_ACTIVE_LIGHTS inside the arrays.
    for (UINT i = 0; i < a.LightCount && i < D3D_MAX_ACTIVE_LIGHTS; ++i)
        if (a.LightIndex[i] != b.LightIndex[i] || !SameBits(a.Lights[i], b.Lights[i])) return false;
    // Every stage is compared, including stages whose colour op disables them.
    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s)
        if (!SameImage(a.Textures[s], b.Textures[s])) return false;
    return true;
}

bool SameCommand(const D3DCmdClear& a, const D3DCmdClear& b)
{
    if (a.Flags != b.Flags || a.Color != b.Color || !SameBits(a.Z, b.Z) || a.Stencil != b.Stencil ||
        !SameBits(a.Viewport, b.Viewport) || a.Rects.size() != b.Rects.size())
        return false;
    // The sizes are already equal here. The empty case returns early so memcmp never receives the
    // data pointers of empty vectors.
    return a.Rects.empty() || std::memcmp(a.Rects.data(), b.Rects.data(), a.Rects.size() * sizeof(D3DRECT)) == 0;
}

bool SameCommand(const D3DCmdCopyToBackBuffer& a, const D3DCmdCopyToBackBuffer& b)
{
    return SameImage(a.Source, b.Source) && SameBits(a.SourceRect, b.SourceRect) &&
           SameBits(a.DestPoint, b.DestPoint);
}

bool SameCommand(const D3DCmdDraw& a, const D3DCmdDraw& b)
{
    if (a.Type != b.Type || a.PrimitiveCount != b.PrimitiveCount || a.FVF != b.FVF || a.Stride != b.Stride ||
        a.VertexByteOffset != b.VertexByteOffset || a.VertexCount != b.VertexCount ||
        a.Index32 != b.Index32 || a.StartIndex != b.StartIndex || a.pVertexBuffer != b.pVertexBuffer ||
        a.pIndexBuffer != b.pIndexBuffer)
        return false;
    if (!SameBytes(a.Vertices, b.Vertices) || !SameBytes(a.Indices, b.Indices)) return false;
    // A shared state pointer, or two nulls, matches at once. Otherwise both must be set and equal
    // field by field.
    if (a.State == b.State) return true;
    return a.State && b.State && SameState(*a.State, *b.State);
}

bool SameCommand(const D3DCmdBeginScene&, const D3DCmdBeginScene&)
{
    return true;
}

bool SameCommand(const D3DCmdEndScene&, const D3DCmdEndScene&)
{
    return true;
}
} // namespace

bool D3DFramesEqual(const D3DFrame& a, const D3DFrame& b)
{
    if (&a == &b) return true;
    if (a.BackBufferWidth != b.BackBufferWidth || a.BackBufferHeight != b.BackBufferHeight ||
        a.BackBufferFormat != b.BackBufferFormat || a.HasDepthBuffer != b.HasDepthBuffer ||
        a.Commands.size() != b.Commands.size())
        return false;
    for (size_t i = 0; i < a.Commands.size(); ++i)
    {
        const D3DCommand& ca = a.Commands[i];
        const D3DCommand& cb = b.Commands[i];
        // Different alternatives mean different command kinds. This check comes before the visit,
        // so the std::get inside the lambda cannot throw.
        if (ca.index() != cb.index()) return false;
        const bool same = std::visit(
            [&cb](const auto& x) { return SameCommand(x, std::get<std::decay_t<decltype(x)>>(cb)); }, ca);
        if (!same) return false;
    }
    return true;
}
