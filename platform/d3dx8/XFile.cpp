// Reader of text .x files. The file is outside input: every count is checked against what the rest of the
// file can hold before anything is allocated, every index against its table, and any surprise ends the
// load with D3DXERR_INVALIDDATA.
#include "platform/d3dx8/d3dx8mesh.h"
#include "platform/d3dx8/FileRead.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace
{
// Largest file D3DXLoadMeshFromX reads.
constexpr size_t kMaxFileBytes = 256u << 20;
// Caps on vertices and triangles summed over every Mesh in one file. Count checks both, and the
// triangle cap is also checked while each polygon is split.
constexpr size_t kMaxTotalVertices = 1u << 22;
constexpr size_t kMaxTotalFaces = 1u << 22;
// Deepest object nesting ReadObject accepts before failing.
constexpr int kMaxNesting = 64;

// Thrown by Fail from anywhere in the parse, which unwinds every level of recursion at once.
// D3DXLoadMeshFromXInMemory turns it into D3DXERR_INVALIDDATA.
struct ParseError
{
};

[[noreturn]] void Fail()
{
    throw ParseError{};
}

// A number as the file writes it, whatever the process locale: a desktop with a decimal comma must read
// "0.5" as a half (strtod would stop at the point there). A leading '+' is allowed, as text .x files have it.
bool ParseNumber(std::string_view text, double& value)
{
    if (text.empty()) return false;
    const char c = text[0];
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '+' && c != '.') return false;
    if (c == '+')
    {
        text.remove_prefix(1);
        // from_chars takes no '+', hence the strip. A second sign after it, as in "+-5", is
        // refused rather than read as -5.
        if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    }
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The whole token must be a number: "1.5x" fails here, and the lexer keeps it as a Name.
    if (ptr != end) return false;
    if (ec == std::errc::result_out_of_range)
    {
        // Too small to hold reads as zero; too large is kept as infinite, which every reader refuses.
        const size_t e = text.find_first_of("eE");
        // The exponent's sign decides: "1e-400" becomes 0 and "1e400" becomes HUGE_VAL.
        const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    else if (ec != std::errc())
        return false;
    return true;
}

// Kinds of token. Number and Name leave their text in Lexer::Text, String leaves its contents
// without quotes, and Guid leaves nothing.
enum class Tok
{
    End,
    Open,
    Close,
    Name,
    Number,
    String,
    Guid,
};

// Splits a buffer it does not own into tokens, one per call to Next. Commas, semicolons, white
// space and comments starting with '#' or '//' only separate tokens, so "1;2,3;;" reads as three
// numbers. Each Next overwrites Text and the number read.
class Lexer
{
public:
    Lexer(const char* p, size_t n) : m_p(p), m_end(p + n) {}

    Tok Next()
    {
        SkipSpace();
        if (m_p >= m_end) return m_tok = Tok::End;
        const char c = *m_p;
        if (c == '{') return ++m_p, m_tok = Tok::Open;
        if (c == '}') return ++m_p, m_tok = Tok::Close;
        // Strings have no escapes: a string ends at the next quote, and a missing quote fails.
        if (c == '"')
        {
            const char* s = ++m_p;
            while (m_p < m_end && *m_p != '"')
                ++m_p;
            if (m_p >= m_end) Fail();
            m_text.assign(s, m_p);
            ++m_p;
            return m_tok = Tok::String;
        }
        // A GUID is skipped up to its '>', and its contents are not kept.
        if (c == '<')
        {
            while (m_p < m_end && *m_p != '>')
                ++m_p;
            if (m_p >= m_end) Fail();
            ++m_p;
            return m_tok = Tok::Guid;
        }
        const char* s = m_p;
        while (m_p < m_end && !IsDelimiter(*m_p))
            ++m_p;
        if (m_p == s) // a stray character of its own, such as '>' or '['
        {
            ++m_p;
            m_text.assign(s, m_p);
            return m_tok = Tok::Name;
        }
        m_text.assign(s, m_p);
        // A word is a Number only if all of it parses as one, so "Mesh" and "1a" stay Names.
        return m_tok = ParseNumber(m_text, m_number) ? Tok::Number : Tok::Name;
    }

    Tok Current() const { return m_tok; }
    const std::string& Text() const { return m_text; }
    // Bytes not yet read; BoundedCount measures counts against this.
    size_t Remaining() const { return size_t(m_end - m_p); }

    double Number()
    {
        // Fails on any other token, and on the infinity that ParseNumber makes of overlarge
        // values.
        if (Next() != Tok::Number || !std::isfinite(m_number)) Fail();
        return m_number;
    }
    float Float()
    {
        const double d = Number();
        // Keeps the value inside float's range, so the conversion cannot overflow.
        if (std::fabs(d) > 3.0e38) Fail();
        return float(d);
    }
    // Vectors are read one number after another (function arguments have no order of evaluation).
    D3DXVECTOR3 Vec3()
    {
        const float x = Float();
        const float y = Float();
        const float z = Float();
        return D3DXVECTOR3(x, y, z);
    }
    D3DXVECTOR2 Vec2()
    {
        const float u = Float();
        const float v = Float();
        return D3DXVECTOR2(u, v);
    }
    // A count or index: a whole number that fits in 32 bits.
    DWORD Count()
    {
        const double d = Number();
        // "3" and "3.0" both give 3; "-1", "2.5" and anything above 4294967295 fail.
        if (d < 0 || d > 4294967295.0 || d != std::floor(d)) Fail();
        return DWORD(d);
    }
    // A count of items each written with at least minChars characters must fit in the rest of the file.
    DWORD BoundedCount(size_t minChars)
    {
        const DWORD n = Count();
        // With 60 bytes left and minChars of 6, at most 10 items are accepted. This caps any
        // vector sized from n before its items are read.
        if (size_t(n) > Remaining() / std::max<size_t>(1, minChars)) Fail();
        return n;
    }
    void Expect(Tok t)
    {
        if (Next() != t) Fail();
    }
    // Skips the rest of a block whose '{' was just read.
    void SkipBlock()
    {
        // Strings and GUIDs are single tokens, so braces inside them do not change the depth.
        // Running out of text before the depth reaches zero fails.
        int depth = 1;
        while (depth > 0)
        {
            const Tok t = Next();
            if (t == Tok::End) Fail();
            if (t == Tok::Open)
                ++depth;
            else if (t == Tok::Close)
                --depth;
        }
    }

private:
    static bool IsDelimiter(char c)
    {
        // These characters end a word. Comment marks are not among them, so "a//b" is one Name.
        return std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ';' || c == '{' || c == '}' ||
               c == '"' || c == '<';
    }
    void SkipSpace()
    {
        while (m_p < m_end)
        {
            const char c = *m_p;
            if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ';')
                ++m_p;
            else if (c == '#' || (c == '/' && m_p + 1 < m_end && m_p[1] == '/'))
                while (m_p < m_end && *m_p != '\n')
                    ++m_p;
            else
                break;
        }
    }

    const char* m_p;
    const char* m_end;
    Tok m_tok = Tok::End;
    std::string m_text;
    double m_number = 0;
};

// A material as read from a Material object; hasTexture is set only for a non-empty
// TextureFilename.
struct Material
{
    D3DMATERIAL8 mat{};
    std::string texture;
    bool hasTexture = false;
};

// One Mesh object, already triangulated, in the space of the Frame around it.
struct MeshPart
{
    std::vector<D3DXVECTOR3> positions;
    std::vector<D3DXVECTOR3> normals;   // one per vertex, or empty
    std::vector<D3DXVECTOR2> texcoords; // one per vertex, or empty
    std::vector<DWORD> triangles;       // vertex indices, three per face
    std::vector<DWORD> faceMaterial;    // one per face; indices into materials
    std::vector<DWORD> facePosition;    // position index of each corner, for adjacency
    std::vector<Material> materials;
};

// Compares a type name with a literal, ignoring case, so "mesh" and "MESH" both match "Mesh".
bool NameIs(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Reads the objects of the file by recursive descent over the lexer. Frames, Meshes and Materials
// are understood; every other object and every template is skipped whole. Named materials are
// remembered for later references, and running totals enforce the vertex and face caps over all
// meshes.
class XReader
{
public:
    XReader(const char* p, size_t n) : m_lex(p, n) {}

    std::vector<MeshPart> Read()
    {
        std::vector<MeshPart> parts;
        for (;;)
        {
            const Tok t = m_lex.Next();
            if (t == Tok::End) break;
            if (t == Tok::Open) // a reference at the top level means nothing here
            {
                m_lex.SkipBlock();
                continue;
            }
            if (t != Tok::Name) Fail();
            // Each top-level object starts at depth 0 with no owner, so a top-level Material is
            // kept only by its name.
            ReadObject(m_lex.Text(), parts, 0, nullptr);
        }
        return parts;
    }

private:
    // Reads the object whose type name was just read: an optional name, then its block. The type is a copy:
    // reading the name overwrites the lexer's text.
    void ReadObject(const std::string type, std::vector<MeshPart>& out, int depth, MeshPart* owner)
    {
        // depth grows with each Frame and material list passed through. Going past kMaxNesting
        // fails before recursing further.
        if (depth > kMaxNesting) Fail();
        std::string name;
        Tok t = m_lex.Next();
        if (t == Tok::Name)
        {
            name = m_lex.Text();
            t = m_lex.Next();
        }
        if (t != Tok::Open) Fail();
        // Templates only declare types and are skipped.
        if (NameIs(type, "template"))
            m_lex.SkipBlock();
        else if (NameIs(type, "Frame"))
            ReadFrame(out, depth);
        else if (NameIs(type, "Mesh"))
        {
            MeshPart part;
            ReadMesh(part, depth);
            // The mesh's counts are added to the totals before the mesh is kept, so an oversized
            // file fails before later meshes are read.
            Count(part);
            out.push_back(std::move(part));
        }
        else if (NameIs(type, "Material"))
        {
            Material m = ReadMaterial(depth);
            if (owner) owner->materials.push_back(m);
            // A later Material with the same name replaces the earlier one for references read
            // after it.
            if (!name.empty()) m_namedMaterials[name] = m;
        }
        else
            m_lex.SkipBlock();
    }

    // The children of the block being read, up to its '}': onChild(type) for each object, whose type name
    // was just read; onReference for a reference ("{ Name }", its '{' just read), skipped without one.
    template <class Child, class Reference = std::nullptr_t>
    void ForEachChild(Child&& onChild, Reference&& onReference = nullptr)
    {
        for (;;)
        {
            const Tok t = m_lex.Next();
            if (t == Tok::Close) break;
            if (t == Tok::Open)
            {
                // With no reference handler, a reference is skipped whole.
                if constexpr (std::is_same_v<std::decay_t<Reference>, std::nullptr_t>)
                    m_lex.SkipBlock();
                else
                    onReference();
                continue;
            }
            if (t != Tok::Name) Fail();
            onChild(std::string(m_lex.Text())); // a copy: reading on overwrites the lexer's text
        }
    }

    // The opening of a data object whose type was just read: an optional instance name, then '{'.
    void OpenBlock()
    {
        Tok n = m_lex.Next();
        // The instance name is read and dropped.
        if (n == Tok::Name) n = m_lex.Next();
        if (n != Tok::Open) Fail();
    }

    // Meshes inside the frame, including those already moved by nested frames, are moved into this
    // frame's space by its matrix. Nested transforms therefore apply from the innermost outward.
    // Positions use the full matrix, translation included.
    void ReadFrame(std::vector<MeshPart>& out, int depth)
    {
        std::vector<MeshPart> inner;
        D3DXMATRIX local;
        D3DXMatrixIdentity(&local);
        ForEachChild(
            [&](const std::string& type)
            {
                if (NameIs(type, "FrameTransformMatrix"))
                {
                    OpenBlock();
                    // The sixteen values fill _11 to _44 in order, row by row; a second
                    // FrameTransformMatrix overwrites the first.
                    for (int i = 0; i < 16; ++i)
                        (&local._11)[i] = m_lex.Float();
                    m_lex.Expect(Tok::Close);
                }
                else
                    ReadObject(type, inner, depth + 1, nullptr);
            });
        // Normals follow the inverse transpose, so a scaled frame keeps them perpendicular.
        D3DXMATRIX normalMatrix;
        // A singular matrix leaves the normals untransformed.
        if (!D3DXMatrixInverse(&normalMatrix, nullptr, &local)) D3DXMatrixIdentity(&normalMatrix);
        D3DXMatrixTranspose(&normalMatrix, &normalMatrix);
        for (MeshPart& p : inner)
        {
            for (D3DXVECTOR3& v : p.positions)
                D3DXVec3TransformCoord(&v, &v, &local);
            for (D3DXVECTOR3& n : p.normals)
            {
                D3DXVec3TransformNormal(&n, &n, &normalMatrix);
                D3DXVec3Normalize(&n, &n);
            }
            out.push_back(std::move(p));
        }
    }

    // Reads diffuse RGBA, power, specular RGB and emissive RGB in that order. Braced lists
    // evaluate left to right, so the file order holds. Specular and emissive alpha are set to 1.
    Material ReadMaterial(int depth)
    {
        Material m;
        D3DMATERIAL8& d = m.mat;
        d.Diffuse = {m_lex.Float(), m_lex.Float(), m_lex.Float(), m_lex.Float()};
        d.Power = m_lex.Float();
        d.Specular = {m_lex.Float(), m_lex.Float(), m_lex.Float(), 1.0f};
        d.Emissive = {m_lex.Float(), m_lex.Float(), m_lex.Float(), 1.0f};
        ForEachChild(
            [&](const std::string& type)
            {
                OpenBlock();
                // Other children are skipped, and when several filenames appear the last one wins.
                if (NameIs(type, "TextureFilename") || NameIs(type, "TextureFileName"))
                {
                    if (m_lex.Next() != Tok::String) Fail();
                    m.texture = m_lex.Text();
                    m.hasTexture = !m.texture.empty();
                    m_lex.Expect(Tok::Close);
                }
                else
                    m_lex.SkipBlock();
            });
        return m;
    }

    // Reads the positions and polygons, then optional normals, texture coordinates and a material
    // list in any order. It then turns the polygons into triangles in part.
    void ReadMesh(MeshPart& part, int depth)
    {
        // Positions: three numbers of at least two characters each.
        const DWORD nPos = m_lex.BoundedCount(6);
        // A Mesh needs at least one position; zero faces are allowed and give no triangles.
        if (nPos == 0) Fail();
        std::vector<D3DXVECTOR3> pos(nPos);
        for (D3DXVECTOR3& v : pos)
            v = m_lex.Vec3();
        // Faces: a corner count and at least three indices.
        const DWORD nFaces = m_lex.BoundedCount(8);
        std::vector<std::vector<DWORD>> faces(nFaces);
        for (auto& f : faces)
        {
            // Each polygon needs at least three corners, each an index into the positions.
            const DWORD k = m_lex.BoundedCount(2);
            if (k < 3) Fail();
            f.resize(k);
            for (DWORD& i : f)
                if ((i = m_lex.Count()) >= nPos) Fail();
        }

        std::vector<D3DXVECTOR3> normals;
        std::vector<std::vector<DWORD>> normalFaces;
        std::vector<D3DXVECTOR2> uv;
        std::vector<DWORD> faceMat;
        std::vector<Material> materials;
        bool hasMaterialList = false;
        ForEachChild(
            [&](const std::string& type)
            {
                OpenBlock();
                if (NameIs(type, "MeshNormals"))
                {
                    // Normals are normalised as they are read.
                    const DWORD nn = m_lex.BoundedCount(6);
                    normals.resize(nn);
                    for (D3DXVECTOR3& v : normals)
                    {
                        v = m_lex.Vec3();
                        D3DXVec3Normalize(&v, &v);
                    }
                    // One normal face for each face, with the same number of corners.
                    if (m_lex.Count() != nFaces) Fail();
                    normalFaces.resize(nFaces);
                    for (DWORD f = 0; f < nFaces; ++f)
                    {
                        if (m_lex.Count() != faces[f].size()) Fail();
                        normalFaces[f].resize(faces[f].size());
                        for (DWORD& i : normalFaces[f])
                            if ((i = m_lex.Count()) >= nn) Fail();
                    }
                    m_lex.Expect(Tok::Close);
                }
                else if (NameIs(type, "MeshTextureCoords"))
                {
                    // Texture coordinates belong to positions, one pair for each position.
                    if (m_lex.Count() != nPos) Fail();
                    uv.resize(nPos);
                    for (D3DXVECTOR2& v : uv)
                        v = m_lex.Vec2();
                    m_lex.Expect(Tok::Close);
                }
                else if (NameIs(type, "MeshMaterialList"))
                {
                    hasMaterialList = true;
                    ReadMaterialList(nFaces, faceMat, materials, depth);
                }
                else
                    m_lex.SkipBlock();
            });
        if (hasMaterialList && materials.empty() && nFaces > 0) Fail();

        // Build the vertices: a corner whose normal differs from another corner's at the same position
        // gets a vertex of its own.
        const bool withNormals = !normals.empty();
        // Maps a (position, normal) pair to its vertex, so a pair used by several corners is one
        // vertex. A cube corner whose three faces carry three normals becomes three vertices.
        // Vertices are numbered in order of first use, and positions that no face uses are
        // dropped.
        std::map<std::pair<DWORD, DWORD>, DWORD> vertexOf;
        if (!withNormals)
        {
            // Without normals, vertices are the positions one to one, and corners index them
            // directly.
            part.positions = pos;
            part.texcoords = uv;
        }
        auto corner = [&](DWORD f, DWORD c) -> DWORD
        {
            const DWORD p = faces[f][c];
            if (!withNormals) return p;
            const DWORD nrm = normalFaces[f][c];
            auto [it, added] = vertexOf.emplace(std::make_pair(p, nrm), DWORD(part.positions.size()));
            if (added)
            {
                part.positions.push_back(pos[p]);
                part.normals.push_back(normals[nrm]);
                if (!uv.empty()) part.texcoords.push_back(uv[p]);
            }
            return it->second;
        };
        for (DWORD f = 0; f < nFaces; ++f)
        {
            const DWORD mat = faceMat.empty() ? 0 : faceMat[f];
            // A fan keeps the winding of the polygon.
            for (size_t c = 1; c + 1 < faces[f].size(); ++c)
            {
                // A polygon of k corners gives k - 2 triangles: corners 0, 1, 2, 3 become (0, 1,
                // 2) and (0, 2, 3).
                part.triangles.push_back(corner(f, 0));
                part.triangles.push_back(corner(f, DWORD(c)));
                part.triangles.push_back(corner(f, DWORD(c + 1)));
                // facePosition keeps the file's position numbers, so faces still meet where their
                // corners were split into separate vertices by different normals.
                part.facePosition.push_back(faces[f][0]);
                part.facePosition.push_back(faces[f][c]);
                part.facePosition.push_back(faces[f][c + 1]);
                part.faceMaterial.push_back(mat);
                // Checked at each triangle, so a huge polygon count fails before memory grows past
                // the cap.
                if (part.faceMaterial.size() > kMaxTotalFaces) Fail();
            }
        }
        part.materials = std::move(materials);
    }

    // Reads the material count, the count of face indices and the indices themselves. It then
    // reads the materials in file order, as inline Material objects or { Name } references. Fewer
    // materials than the count fails, and any extra ones are dropped.
    void ReadMaterialList(DWORD nFaces, std::vector<DWORD>& faceMat, std::vector<Material>& materials,
                          int depth)
    {
        const DWORD nMat = m_lex.BoundedCount(2);
        const DWORD nIdx = m_lex.BoundedCount(2);
        // There may be fewer indices than faces but never more, and at least one whenever there
        // are faces.
        if (nIdx > nFaces || (nIdx == 0 && nFaces > 0)) Fail();
        faceMat.resize(nFaces);
        // With four faces and the two indices 0 and 1, the faces get 0, 1, 1, 1.
        for (DWORD i = 0; i < nIdx; ++i)
            if ((faceMat[i] = m_lex.Count()) >= nMat) Fail();
        // Fewer indices than faces: the last one holds for the rest.
        for (DWORD i = nIdx; i < nFaces; ++i)
            faceMat[i] = faceMat[nIdx - 1];
        ForEachChild(
            [&](const std::string& type)
            {
                if (NameIs(type, "Material"))
                {
                    MeshPart holder;
                    // The holder collects the material through ReadObject's owner path; m_scratch
                    // only fills ReadObject's out parameter, as a Material adds nothing to it. A
                    // named inline material also becomes available to later references.
                    ReadObject(type, m_scratch, depth + 1, &holder);
                    for (Material& m : holder.materials)
                        materials.push_back(std::move(m));
                }
                else
                {
                    OpenBlock();
                    m_lex.SkipBlock();
                }
            },
            [&]
            {
                // A reference to a material declared earlier: { Name }.
                if (m_lex.Next() != Tok::Name) Fail();
                auto it = m_namedMaterials.find(m_lex.Text());
                if (it == m_namedMaterials.end()) Fail();
                // A reference copies the material as it stands at this point in the file.
                materials.push_back(it->second);
                m_lex.Expect(Tok::Close);
            });
        if (materials.size() < nMat) Fail();
        materials.resize(nMat);
    }

    // Adds a finished mesh to the running totals and fails once either cap is passed.
    void Count(const MeshPart& p)
    {
        m_totalVertices += p.positions.size();
        m_totalFaces += p.faceMaterial.size();
        if (m_totalVertices > kMaxTotalVertices || m_totalFaces > kMaxTotalFaces) Fail();
    }

    Lexer m_lex;
    // Materials by name, from any depth, for { Name } references.
    std::map<std::string, Material> m_namedMaterials;
    // Receives whatever ReadObject would add while reading a material list's Material children.
    std::vector<MeshPart> m_scratch;
    size_t m_totalVertices = 0, m_totalFaces = 0;
};

// Only text files are accepted, so binary and compressed headers fail here. The body starts at
// byte 16.
bool ValidHeader(const char* p, size_t n)
{
    // "xof " + major and minor version + "txt " + float size ("0032" or "0064").
    if (n < 16 || std::memcmp(p, "xof ", 4) != 0 || std::memcmp(p + 8, "txt ", 4) != 0) return false;
    for (int i = 4; i < 8; ++i)
        if (!std::isdigit(static_cast<unsigned char>(p[i]))) return false;
    return std::memcmp(p + 12, "0032", 4) == 0 || std::memcmp(p + 12, "0064", 4) == 0;
}

// Joins all parts into one ID3DXMesh. The vertex, index and material numbers of each part are
// offset by the parts before it, and faces are ordered by material. The optional adjacency and
// material buffers are filled in that same order.
HRESULT BuildMesh(std::vector<MeshPart>& parts, DWORD options, IDirect3DDevice8* pDevice,
                  ID3DXBuffer** ppAdjacency, ID3DXBuffer** ppMaterials, DWORD* pNumMaterials,
                  ID3DXMesh** ppMesh)
{
    size_t nv = 0, nf = 0;
    bool anyNormals = false, anyUV = false, anyMaterials = false;
    for (const MeshPart& p : parts)
    {
        nv += p.positions.size();
        nf += p.faceMaterial.size();
        anyNormals |= !p.normals.empty();
        anyUV |= !p.texcoords.empty();
        anyMaterials |= !p.materials.empty();
    }
    // A file with no triangles, or no vertices, is invalid.
    if (nv == 0 || nf == 0) return D3DXERR_INVALIDDATA;

    // Merge the parts; a part without materials gets a plain white one when others have materials.
    std::vector<Material> materials;
    std::vector<D3DXVECTOR3> pos, nrm;
    std::vector<D3DXVECTOR2> uv;
    std::vector<DWORD> tri, triPos, faceMat;
    for (MeshPart& p : parts)
    {
        const DWORD base = DWORD(pos.size()), posBase = base, matBase = DWORD(materials.size());
        // When some part has materials, a part without any gets one white material, and all its
        // faces use it. When no part has materials, every face gets material 0 and no materials
        // are returned.
        if (anyMaterials && p.materials.empty())
        {
            Material white;
            white.mat.Diffuse = {1, 1, 1, 1};
            white.mat.Specular = {0, 0, 0, 1};
            white.mat.Emissive = {0, 0, 0, 1};
            p.materials.push_back(white);
            std::fill(p.faceMaterial.begin(), p.faceMaterial.end(), 0u);
        }
        materials.insert(materials.end(), p.materials.begin(), p.materials.end());
        pos.insert(pos.end(), p.positions.begin(), p.positions.end());
        // Normals and texture coordinates are all or nothing across the merged mesh: a part
        // lacking them gets zeros for each of its vertices.
        if (anyNormals)
        {
            if (p.normals.empty())
                nrm.resize(pos.size(), D3DXVECTOR3(0, 0, 0));
            else
                nrm.insert(nrm.end(), p.normals.begin(), p.normals.end());
        }
        if (anyUV)
        {
            if (p.texcoords.empty())
                uv.resize(pos.size(), D3DXVECTOR2(0, 0));
            else
                uv.insert(uv.end(), p.texcoords.begin(), p.texcoords.end());
        }
        for (DWORD i : p.triangles)
            tri.push_back(base + i);
        for (DWORD i : p.facePosition)
            triPos.push_back(posBase + i);
        for (DWORD m : p.faceMaterial)
            faceMat.push_back(anyMaterials ? matBase + m : 0);
    }

    // Faces sorted by material, so each subset is one range.
    std::vector<DWORD> order(nf);
    for (DWORD i = 0; i < nf; ++i)
        order[i] = i;
    // stable_sort keeps file order within a material: face materials 1, 0, 1, 0 give the order 1,
    // 3, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](DWORD a, DWORD b) { return faceMat[a] < faceMat[b]; });

    // The vertex layout is a position, then a normal, then one 2D coordinate. The loop below
    // writes them at offsets 0, 12 and 24, or the coordinate at 12 when there are no normals.
    DWORD fvf = D3DFVF_XYZ | (anyNormals ? D3DFVF_NORMAL : 0) | (anyUV ? D3DFVF_TEX1 : 0);
    ID3DXMesh* raw = nullptr;
    HRESULT hr = D3DXCreateMeshFVF(DWORD(nf), DWORD(nv), options, fvf, pDevice, &raw);
    if (FAILED(hr)) return hr;
    CD3DRef<ID3DXMesh> mesh = CD3DRef<ID3DXMesh>::Adopt(raw);
    BYTE* vb = nullptr;
    mesh->LockVertexBuffer(0, &vb);
    const DWORD stride = mesh->GetNumBytesPerVertex();
    for (size_t i = 0; i < nv; ++i)
    {
        BYTE* v = vb + i * stride;
        std::memcpy(v, &pos[i].x, 12);
        UINT off = 12;
        if (anyNormals) std::memcpy(v + off, &nrm[i].x, 12), off += 12;
        if (anyUV) std::memcpy(v + off, &uv[i].x, 8);
    }
    mesh->UnlockVertexBuffer();
    BYTE* ib = nullptr;
    mesh->LockIndexBuffer(0, &ib);
    // The index width follows what the mesh chose from options.
    const bool i32 = mesh->Uses32BitIndices();
    for (size_t f = 0; f < nf; ++f)
        for (int c = 0; c < 3; ++c)
        {
            const DWORD v = tri[size_t(order[f]) * 3 + c];
            if (i32)
                std::memcpy(ib + (f * 3 + c) * 4, &v, 4);
            else
            {
                const std::uint16_t s = std::uint16_t(v);
                std::memcpy(ib + (f * 3 + c) * 2, &s, 2);
            }
        }
    mesh->UnlockIndexBuffer();
    DWORD* attr = nullptr;
    mesh->LockAttributeBuffer(0, &attr);
    // Attributes follow the sorted order, so each material's faces form one run.
    for (size_t f = 0; f < nf; ++f)
        attr[f] = faceMat[order[f]];
    mesh->UnlockAttributeBuffer();

    if (ppAdjacency)
    {
        // Faces meeting along an edge with the same two positions (in either direction) are neighbours.
        std::map<std::pair<DWORD, DWORD>, std::vector<DWORD>> edges;
        // An edge is keyed by its two position numbers, smaller first, so the same edge wound in
        // opposite directions gives one key.
        auto key = [&](size_t f, int c)
        {
            const DWORD a = triPos[size_t(order[f]) * 3 + c], b = triPos[size_t(order[f]) * 3 + (c + 1) % 3];
            return std::make_pair(std::min(a, b), std::max(a, b));
        };
        for (size_t f = 0; f < nf; ++f)
            for (int c = 0; c < 3; ++c)
                edges[key(f, c)].push_back(DWORD(f));
        D3DXCreateBuffer(DWORD(nf * 3 * sizeof(DWORD)), ppAdjacency);
        DWORD* adj = static_cast<DWORD*>((*ppAdjacency)->GetBufferPointer());
        for (size_t f = 0; f < nf; ++f)
            for (int c = 0; c < 3; ++c)
            {
                // Edge c runs from corner c to corner c + 1. It names the first other face listed
                // on that edge, in face numbers after sorting, or 0xffffffff when there is none.
                adj[f * 3 + c] = 0xffffffffu;
                for (DWORD g : edges[key(f, c)])
                    if (g != f)
                    {
                        adj[f * 3 + c] = g;
                        break;
                    }
            }
    }

    // The material count is reported even when it is zero.
    if (pNumMaterials) *pNumMaterials = DWORD(materials.size());
    if (ppMaterials)
    {
        *ppMaterials = nullptr;
        if (!materials.empty())
        {
            // One block holds the D3DXMATERIAL array followed by every filename with its
            // terminator, and pTextureFilename points into it, so the buffer owns the strings. Two
            // materials, one of them named "a.bmp", take 2 * sizeof(D3DXMATERIAL) + 6 bytes.
            size_t bytes = materials.size() * sizeof(D3DXMATERIAL);
            for (const Material& m : materials)
                if (m.hasTexture) bytes += m.texture.size() + 1;
            D3DXCreateBuffer(DWORD(bytes), ppMaterials);
            BYTE* base = static_cast<BYTE*>((*ppMaterials)->GetBufferPointer());
            auto* out = reinterpret_cast<D3DXMATERIAL*>(base);
            char* strings = reinterpret_cast<char*>(base + materials.size() * sizeof(D3DXMATERIAL));
            for (size_t i = 0; i < materials.size(); ++i)
            {
                out[i].MatD3D = materials[i].mat;
                out[i].pTextureFilename = nullptr;
                if (materials[i].hasTexture)
                {
                    std::memcpy(strings, materials[i].texture.c_str(), materials[i].texture.size() + 1);
                    out[i].pTextureFilename = strings;
                    strings += materials[i].texture.size() + 1;
                }
            }
        }
    }
    *ppMesh = mesh.Detach();
    return D3D_OK;
}
} // namespace

HRESULT D3DXLoadMeshFromXInMemory(const void* pData, DWORD size, DWORD options, IDirect3DDevice8* pDevice,
                                  ID3DXBuffer** ppAdjacency, ID3DXBuffer** ppMaterials, DWORD* pNumMaterials,
                                  ID3DXMesh** ppMesh)
{
    // The outputs are cleared first, so any failure below leaves them null or zero.
    if (!ppMesh) return D3DERR_INVALIDCALL;
    *ppMesh = nullptr;
    if (ppAdjacency) *ppAdjacency = nullptr;
    if (ppMaterials) *ppMaterials = nullptr;
    if (pNumMaterials) *pNumMaterials = 0;
    if (!pData || !pDevice) return D3DERR_INVALIDCALL;
    const char* p = static_cast<const char*>(pData);
    if (!ValidHeader(p, size)) return D3DXERR_INVALIDDATA;
    std::vector<MeshPart> parts;
    try
    {
        // The lexer starts after the 16-byte header.
        XReader reader(p + 16, size - 16);
        parts = reader.Read();
    }
    catch (const ParseError&)
    {
        return D3DXERR_INVALIDDATA;
    }
    catch (const std::bad_alloc&)
    {
        // An allocation failure during the parse becomes E_OUTOFMEMORY instead of escaping.
        return E_OUTOFMEMORY;
    }
    return BuildMesh(parts, options, pDevice, ppAdjacency, ppMaterials, pNumMaterials, ppMesh);
}

HRESULT D3DXLoadMeshFromX(const char* pFilename, DWORD options, IDirect3DDevice8* pDevice,
                          ID3DXBuffer** ppAdjacency, ID3DXBuffer** ppMaterials, DWORD* pNumMaterials,
                          ID3DXMesh** ppMesh)
{
    if (!ppMesh) return D3DERR_INVALIDCALL;
    *ppMesh = nullptr;
    if (!pFilename || !pDevice) return D3DERR_INVALIDCALL;
    std::vector<unsigned char> data;
    // The whole file, up to kMaxFileBytes, is read before parsing.
    if (const HRESULT hr = D3DXReadWholeFile(pFilename, kMaxFileBytes, &data); FAILED(hr)) return hr;
    // An empty file is malformed like any other that lacks its header.
    if (data.empty()) return D3DXERR_INVALIDDATA;
    return D3DXLoadMeshFromXInMemory(data.data(), DWORD(data.size()), options, pDevice, ppAdjacency,
                                     ppMaterials, pNumMaterials, ppMesh);
}
