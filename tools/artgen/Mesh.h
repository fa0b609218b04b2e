#pragma once
// Meshes as the generator builds them and their text .x encoding ("xof 0302txt 0032"): one frame with an
// identity transform holding one mesh with per-vertex normals, texture coordinates and a material list.
//
// Winding: the game culls counter-clockwise faces, so a front face is clockwise as seen from outside,
// which in the left-handed space means (b - a) x (c - a) points outward. The Facing helpers take an
// outward hint and order the corners to match, so the builders need not track windings.
//
// Normals: every vertex carries its own normal and the normal list mirrors the vertex list, so no loader
// needs to split vertices; hard edges are made by giving each side its own vertices.
#include "tools/artgen/Image.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace artgen
{
struct Vec3
{
    float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float k)
{
    return {a.x * k, a.y * k, a.z * k};
}
inline float Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a)
{
    return std::sqrt(Dot(a, a));
}
inline Vec3 Normalize(Vec3 a)
{
    float l = Length(a);
    return l > 0 ? a * (1.0f / l) : Vec3{0, 1, 0};
}

struct Uv
{
    float u = 0, v = 0;
};

struct Vertex
{
    Vec3 pos;
    Vec3 normal;
    Uv uv;
};

struct Material
{
    std::string name;
    Rgba diffuse{1, 1, 1, 1};
    float power = 0;
    Vec3 specular;
    Vec3 emissive;
    std::string texture; // empty: no TextureFilename
};

class Mesh
{
public:
    int AddMaterial(const Material& m);
    std::uint32_t AddVertex(Vec3 pos, Vec3 normal, Uv uv);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, int material);
    // Triangle of existing vertices, wound so that its face normal points along outward.
    void AddTriangleFacing(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward, int material);
    // A flat quad with its own four vertices (corners in order around the quad, either direction) and the
    // plane's normal; wound to face along outward.
    void AddFlatQuad(const Vec3 p[4], const Uv uv[4], Vec3 outward, int material);

    const std::vector<Vertex>& Vertices() const { return m_vertices; }
    std::vector<Vertex>& Vertices() { return m_vertices; }
    const std::vector<std::uint32_t>& Indices() const { return m_indices; }
    const std::vector<int>& FaceMaterials() const { return m_faceMaterials; }
    const std::vector<Material>& Materials() const { return m_materials; }

    Vec3 Centroid() const;
    void Translate(Vec3 d);

    Bytes EncodeX(const std::string& frameName) const;

private:
    std::vector<Vertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::vector<int> m_faceMaterials;
    std::vector<Material> m_materials;
};
} // namespace artgen
