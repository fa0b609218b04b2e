/*
 * Accumulates a triangle mesh in four parallel vectors and writes it out as text. Each Add call
 * appends and returns the new element's index. Each triangle pushes three indices and one material
 * entry, so m_indices stays three times as long as m_faceMaterials; EncodeX relies on this when it
 * reads face f at f * 3. AddFlatQuad feeds AddVertex and AddTriangleFacing, which in turn calls
 * AddTriangle. EncodeX walks the vectors in order through a line-buffering Writer and formats each
 * geometry float through Clean and Fixed6.
 */
#include "tools/artgen/Mesh.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace artgen
{
// The returned position is the number the triangle calls take and EncodeX writes per face; the
// first material added is 0.
int Mesh::AddMaterial(const Material& m)
{
    m_materials.push_back(m);
    return static_cast<int>(m_materials.size()) - 1;
}

std::uint32_t Mesh::AddVertex(Vec3 pos, Vec3 normal, Uv uv)
{
    // The normal is stored normalised; a zero normal becomes (0, 1, 0) through Normalize.
    m_vertices.push_back({pos, Normalize(normal), uv});
    return static_cast<std::uint32_t>(m_vertices.size() - 1);
}

void Mesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, int material)
{
    m_indices.insert(m_indices.end(), {a, b, c});
    m_faceMaterials.push_back(material);
}

void Mesh::AddTriangleFacing(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward, int material)
{
    // Reads the positions of a, b and c, so all three vertices must already exist. A degenerate
    // triangle gives n = 0 and a dot of 0, which is not below 0, so it keeps the order given.
    Vec3 n = Cross(m_vertices[b].pos - m_vertices[a].pos, m_vertices[c].pos - m_vertices[a].pos);
    if (Dot(n, outward) < 0)
        AddTriangle(a, c, b, material);
    else
        AddTriangle(a, b, c, material);
}

void Mesh::AddFlatQuad(const Vec3 p[4], const Uv uv[4], Vec3 outward, int material)
{
    // Example: corners (0,0,0), (1,0,0), (1,0,1), (0,0,1) give (1,0,0) x (1,0,1) = (0,-1,0); with
    // outward (0,1,0) the dot is -1, so n flips to (0,1,0).
    Vec3 n = Normalize(Cross(p[1] - p[0], p[2] - p[0]));
    if (Dot(n, outward) < 0) n = n * -1.0f;
    std::uint32_t v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = AddVertex(p[i], n, uv[i]);
    // Both halves share v[0] and v[2] and are wound along the same n, so the two triangles face
    // the same way.
    AddTriangleFacing(v[0], v[1], v[2], n, material);
    AddTriangleFacing(v[0], v[2], v[3], n, material);
}

Vec3 Mesh::Centroid() const
{
    // The sums are kept in double to limit rounding when there are many vertices.
    double s[3] = {0, 0, 0};
    for (const Vertex& v : m_vertices)
    {
        s[0] += v.pos.x;
        s[1] += v.pos.y;
        s[2] += v.pos.z;
    }
    // An empty mesh divides by 1 and yields the origin.
    double n = m_vertices.empty() ? 1.0 : static_cast<double>(m_vertices.size());
    return {static_cast<float>(s[0] / n), static_cast<float>(s[1] / n), static_cast<float>(s[2] / n)};
}

void Mesh::Translate(Vec3 d)
{
    for (Vertex& v : m_vertices)
        v.pos = v.pos + d;
}

namespace
{
class Writer
{
public:
    void Line(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        char buf[512];
        va_list ap;
        va_start(ap, fmt);
        int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        // vsnprintf returns the full length it wanted. Clamping to 511 cuts an over-long line
        // instead of copying past buf. A negative return writes only the newline.
        if (n > 0) m_out.insert(m_out.end(), buf, buf + std::min<int>(n, sizeof buf - 1));
        m_out.push_back('\n');
    }
    // Call this once, after the last Line.
    Bytes Take() { return std::move(m_out); }

private:
    Bytes m_out;
};

// A number with six decimals and a point, whatever the process locale (printf would write a comma under
// a desktop locale that has one, which no reader of the file expects).
struct Fixed6
{
    // At most 63 characters are written, which always leaves the last byte for the terminator.
    explicit Fixed6(float v)
    {
        *std::to_chars(text, text + sizeof text - 1, double(v), std::chars_format::fixed, 6).ptr = '\0';
    }
    char text[64] = {};
};

// Fixed six decimals and no negative zero, so equal geometry always prints the same text.
float Clean(float v)
{
    // Example: -3e-7 becomes 0, so it prints "0.000000" rather than "-0.000000".
    return (v > -5e-7f && v < 5e-7f) ? 0.0f : v;
}
} // namespace

Bytes Mesh::EncodeX(const std::string& frameName) const
{
    Writer w;
    const size_t nv = m_vertices.size(), nf = m_faceMaterials.size();
    w.Line("xof 0302txt 0032");
    w.Line("%s", "");
    w.Line("Frame %s {", frameName.c_str());
    w.Line(" FrameTransformMatrix {");
    w.Line("  1.000000,0.000000,0.000000,0.000000,");
    w.Line("  0.000000,1.000000,0.000000,0.000000,");
    w.Line("  0.000000,0.000000,1.000000,0.000000,");
    w.Line("  0.000000,0.000000,0.000000,1.000000;;");
    w.Line(" }");
    w.Line(" Mesh %sMesh {", frameName.c_str());
    // Each list is a count line followed by entries separated by commas, with the last entry
    // closed by a semicolon.
    w.Line("  %zu;", nv);
    for (size_t i = 0; i < nv; ++i)
    {
        const Vec3& p = m_vertices[i].pos;
        w.Line("  %s;%s;%s;%c", Fixed6(Clean(p.x)).text, Fixed6(Clean(p.y)).text, Fixed6(Clean(p.z)).text,
               i + 1 < nv ? ',' : ';');
    }
    // The same face list is written twice, for the mesh and inside MeshNormals. Normal indices
    // equal vertex indices because the normal list mirrors the vertex list.
    auto faces = [&]
    {
        w.Line("  %zu;", nf);
        for (size_t f = 0; f < nf; ++f)
            w.Line("  3;%u,%u,%u;%c", m_indices[f * 3], m_indices[f * 3 + 1], m_indices[f * 3 + 2],
                   f + 1 < nf ? ',' : ';');
    };
    faces();
    w.Line("  MeshNormals {");
    w.Line("  %zu;", nv);
    for (size_t i = 0; i < nv; ++i)
    {
        const Vec3& n = m_vertices[i].normal;
        w.Line("  %s;%s;%s;%c", Fixed6(Clean(n.x)).text, Fixed6(Clean(n.y)).text, Fixed6(Clean(n.z)).text,
               i + 1 < nv ? ',' : ';');
    }
    faces();
    w.Line("  }");
    w.Line("  MeshTextureCoords {");
    w.Line("  %zu;", nv);
    for (size_t i = 0; i < nv; ++i)
        w.Line("  %s;%s;%c", Fixed6(Clean(m_vertices[i].uv.u)).text, Fixed6(Clean(m_vertices[i].uv.v)).text,
               i + 1 < nv ? ',' : ';');
    w.Line("  }");
    w.Line("  MeshMaterialList {");
    w.Line("  %zu;", m_materials.size());
    w.Line("  %zu;", nf);
    for (size_t f = 0; f < nf; ++f)
        w.Line("  %d%s", m_faceMaterials[f], f + 1 < nf ? "," : ";;");
    for (const Material& m : m_materials)
    {
        w.Line("  Material %s {", m.name.c_str());
        w.Line("   %s;%s;%s;%s;;", Fixed6(m.diffuse.r).text, Fixed6(m.diffuse.g).text,
               Fixed6(m.diffuse.b).text, Fixed6(m.diffuse.a).text);
        w.Line("   %s;", Fixed6(m.power).text);
        w.Line("   %s;%s;%s;;", Fixed6(m.specular.x).text, Fixed6(m.specular.y).text,
               Fixed6(m.specular.z).text);
        w.Line("   %s;%s;%s;;", Fixed6(m.emissive.x).text, Fixed6(m.emissive.y).text,
               Fixed6(m.emissive.z).text);
        // An empty texture name leaves out the TextureFilename block.
        if (!m.texture.empty())
        {
            w.Line("   TextureFilename {");
            w.Line("    \"%s\";", m.texture.c_str());
            w.Line("   }");
        }
        w.Line("  }");
    }
    w.Line("  }");
    w.Line(" }");
    w.Line("}");
    return w.Take();
}
} // namespace artgen
