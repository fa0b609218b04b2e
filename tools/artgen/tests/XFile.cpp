/*
 * Parses a strict text .x subset and uncompressed TGA or BMP images into plain structs, and
 * reports each failure as a message string instead of an exception. A Reader makes tokens on
 * demand from the text: words, quoted strings and the four punctuation marks. The block parsers
 * pull those tokens in the exact order the format lays them out and throw at the first mismatch.
 * ParseX catches that throw and returns its message, prefixed with the line reached. The picture
 * readers check header fields against the buffer length before indexing, then store pixels as RGB
 * with the top row first.
 */
#include "tools/artgen/tests/XFile.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace xcheck
{
namespace
{
// One lexical unit; line is the line on which the token starts, after any leading whitespace.
struct Token
{
    enum Kind
    {
        Word,
        String,
        Punct,
        End
    } kind;
    std::string text;
    int line;
};

class Reader
{
public:
    explicit Reader(const std::string& text) : m_text(text) {}

    // Reuses Peek's scan and then commits to it, so a Peek followed by Next always yields the same
    // token.
    Token Next()
    {
        Token t = Peek();
        m_pos = m_after;
        return t;
    }
    // Leaves m_pos unmoved and records the token's end in m_after for Next. m_line advances even
    // on a peek, so a Fail raised after peeking reports the line of the upcoming token.
    Token Peek()
    {
        size_t p = m_pos;
        int line = m_line;
        while (p < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[p])))
            if (m_text[p++] == '\n') ++line;
        m_line = line;
        if (p >= m_text.size())
        {
            m_after = p;
            return {Token::End, "", line};
        }
        char c = m_text[p];
        if (c == '{' || c == '}' || c == ';' || c == ',')
        {
            m_after = p + 1;
            return {Token::Punct, std::string(1, c), line};
        }
        if (c == '"')
        {
            // A string ends at the next quote, since there are no escapes, and its text excludes
            // both quotes.
            size_t q = m_text.find('"', p + 1);
            if (q == std::string::npos) Fail("unterminated string");
            m_after = q + 1;
            return {Token::String, m_text.substr(p + 1, q - p - 1), line};
        }
        size_t q = p;
        // '.', '-' and '+' count as word characters, so a number such as -1.5e+3 arrives as a
        // single word.
        while (q < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[q])) || m_text[q] == '_' || m_text[q] == '.' ||
                m_text[q] == '-' || m_text[q] == '+'))
            ++q;
        // Any other character, for example '[', cannot start a token.
        if (q == p) Fail(std::string("unexpected character '") + c + "'");
        m_after = q;
        return {Token::Word, m_text.substr(p, q - p), line};
    }
    void Expect(const char* punct)
    {
        Token t = Next();
        if (t.kind != Token::Punct || t.text != punct)
            Fail(std::string("expected '") + punct + "', got '" + t.text + "'");
    }
    std::string Word()
    {
        Token t = Next();
        if (t.kind != Token::Word) Fail("expected a word, got '" + t.text + "'");
        return t.text;
    }
    float Float()
    {
        std::string w = Word();
        float v = 0;
        // The whole word must be consumed, so "1.5x" fails. isfinite rejects "inf" and "nan",
        // which from_chars would accept.
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v))
            Fail("bad number '" + w + "'");
        return v;
    }
    std::uint32_t Count()
    {
        std::string w = Word();
        char* end = nullptr;
        unsigned long v = std::strtoul(w.c_str(), &end, 10);
        // strtoul would silently wrap "-1", hence the explicit '-' check. The word is never empty,
        // so w[0] exists. The cap of 10000000 bounds every loop driven by a count.
        if (*end != 0 || w[0] == '-' || v > 10000000ul) Fail("bad count '" + w + "'");
        return static_cast<std::uint32_t>(v);
    }
    // List separator: ',' between items, ';' after the last.
    void ListEnd(size_t i, size_t n) { Expect(i + 1 < n ? "," : ";"); }
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw std::runtime_error("line " + std::to_string(m_line) + ": " + what);
    }

private:
    // Only a reference is held, so the text must outlive the Reader; ParseX's argument does.
    const std::string& m_text;
    size_t m_pos = 0, m_after = 0;
    int m_line = 1;
};

// Layout is "n;" and then each vector as "x;y;z;" followed by ',' or ';'. For example, two vectors
// read "2; 1;2;3;, 4;5;6;;".
void Vectors3(Reader& r, std::vector<std::array<float, 3>>* out)
{
    std::uint32_t n = r.Count();
    r.Expect(";");
    for (std::uint32_t i = 0; i < n; ++i)
    {
        std::array<float, 3> v{};
        for (float& c : v)
        {
            c = r.Float();
            r.Expect(";");
        }
        r.ListEnd(i, n);
        out->push_back(v);
    }
}

// Each face reads "3; a,b,c;" followed by its list separator. Indices are not range-checked here;
// callers check them.
void Faces(Reader& r, std::vector<std::array<std::uint32_t, 3>>* out)
{
    std::uint32_t n = r.Count();
    r.Expect(";");
    for (std::uint32_t i = 0; i < n; ++i)
    {
        if (r.Count() != 3) r.Fail("only triangles are written");
        r.Expect(";");
        std::array<std::uint32_t, 3> f{};
        for (int k = 0; k < 3; ++k)
        {
            f[k] = r.Count();
            r.Expect(k < 2 ? "," : ";");
        }
        r.ListEnd(i, n);
        out->push_back(f);
    }
}

// Reads an optional name, then the RGBA face colour closed by ";;", then power. Specular and
// emissive are read only for syntax and then discarded. An optional TextureFilename block follows.
void Material(Reader& r, XMesh* mesh)
{
    XMaterial m;
    if (r.Peek().kind == Token::Word) r.Word(); // name
    r.Expect("{");
    // The comma operator evaluates left to right, so the reads happen in file order.
    m.r = r.Float(), r.Expect(";"), m.g = r.Float(), r.Expect(";"), m.b = r.Float(), r.Expect(";");
    m.a = r.Float(), r.Expect(";"), r.Expect(";");
    m.power = r.Float(), r.Expect(";");
    for (int k = 0; k < 2; ++k) // specular, emissive
    {
        for (int c = 0; c < 3; ++c)
            r.Float(), r.Expect(";");
        r.Expect(";");
    }
    if (r.Peek().kind == Token::Word)
    {
        if (r.Word() != "TextureFilename") r.Fail("unknown block in a material");
        r.Expect("{");
        Token t = r.Next();
        if (t.kind != Token::String) r.Fail("texture name is not a string");
        m.texture = t.text;
        r.Expect(";");
        r.Expect("}");
    }
    r.Expect("}");
    mesh->materials.push_back(m);
}

// Positions and faces must come first. Any word after them opens a sub-block, in any order, until
// the closing brace. Each flag only records that its kind appeared at least once.
void MeshBlock(Reader& r, XMesh* mesh)
{
    if (r.Peek().kind == Token::Word) r.Word();
    r.Expect("{");
    Vectors3(r, &mesh->positions);
    Faces(r, &mesh->faces);
    const size_t nv = mesh->positions.size(), nf = mesh->faces.size();
    for (const auto& f : mesh->faces)
        for (std::uint32_t i : f)
            if (i >= nv) r.Fail("face index out of range");
    bool haveNormals = false, haveUv = false, haveMaterials = false;
    while (r.Peek().kind == Token::Word)
    {
        std::string kind = r.Word();
        r.Expect("{");
        if (kind == "MeshNormals")
        {
            Vectors3(r, &mesh->normals);
            std::vector<std::array<std::uint32_t, 3>> nfaces;
            Faces(r, &nfaces);
            // Normal faces are checked for count and index range only, not matched against the
            // mesh faces.
            if (nfaces.size() != nf) r.Fail("normal face count differs from the mesh's");
            for (const auto& f : nfaces)
                for (std::uint32_t i : f)
                    if (i >= mesh->normals.size()) r.Fail("normal index out of range");
            haveNormals = true;
        }
        else if (kind == "MeshTextureCoords")
        {
            std::uint32_t n = r.Count();
            r.Expect(";");
            // The format gives one coordinate pair per vertex.
            if (n != nv) r.Fail("texture coordinate count differs from the vertex count");
            for (std::uint32_t i = 0; i < n; ++i)
            {
                std::array<float, 2> uv{};
                uv[0] = r.Float(), r.Expect(";"), uv[1] = r.Float(), r.Expect(";");
                r.ListEnd(i, n);
                mesh->uvs.push_back(uv);
            }
            haveUv = true;
        }
        else if (kind == "MeshMaterialList")
        {
            std::uint32_t nm = r.Count();
            r.Expect(";");
            std::uint32_t n = r.Count();
            r.Expect(";");
            // The format gives one material index per face, and each index must be below the
            // number of materials.
            if (n != nf) r.Fail("material face count differs from the face count");
            for (std::uint32_t i = 0; i < n; ++i)
            {
                std::uint32_t m = r.Count();
                if (m >= nm) r.Fail("material index out of range");
                mesh->faceMaterials.push_back(m);
                r.ListEnd(i, n);
            }
            // Skips an optional extra ';' after the index list before the Material blocks.
            if (r.Peek().kind == Token::Punct && r.Peek().text == ";") r.Next();
            for (std::uint32_t i = 0; i < nm; ++i)
            {
                if (r.Word() != "Material") r.Fail("expected a material");
                Material(r, mesh);
            }
            haveMaterials = true;
        }
        else
            r.Fail("unknown block " + kind);
        r.Expect("}");
    }
    r.Expect("}");
    if (!haveNormals || !haveUv || !haveMaterials)
        r.Fail("mesh lacks normals, texture coordinates or materials");
}
} // namespace

// The mesh is reset first. After a failure it keeps whatever was parsed before the error.
std::string ParseX(const std::string& text, XMesh* mesh)
{
    *mesh = XMesh{};
    if (text.compare(0, 16, "xof 0302txt 0032") != 0) return "bad header";
    try
    {
        Reader r(text);
        // The header, already compared as raw text, lexes as three words and is skipped.
        r.Word(), r.Word(), r.Word(); // the header's three words
        if (r.Word() != "Frame") r.Fail("expected a frame");
        if (r.Peek().kind == Token::Word) r.Word();
        r.Expect("{");
        if (r.Word() != "FrameTransformMatrix") r.Fail("expected the frame's transform");
        r.Expect("{");
        // Sixteen floats separated by commas, ending with ";;".
        for (int i = 0; i < 16; ++i)
        {
            mesh->frameMatrix[i] = r.Float();
            r.Expect(i < 15 ? "," : ";");
        }
        r.Expect(";");
        r.Expect("}");
        if (r.Word() != "Mesh") r.Fail("expected a mesh");
        MeshBlock(r, mesh);
        r.Expect("}");
        // Anything after the frame's closing brace is rejected.
        if (r.Next().kind != Token::End) r.Fail("text after the frame");
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return {};
}

namespace
{
// Little-endian: the bytes 0x34, 0x12 give 0x1234.
unsigned U16(const std::vector<std::uint8_t>& d, size_t at)
{
    return d[at] | (d[at + 1] << 8);
}
std::uint32_t U32(const std::vector<std::uint8_t>& d, size_t at)
{
    return U16(d, at) | (U16(d, at + 2) << 16);
}
} // namespace

// Reads an 18-byte header and skips d[0] bytes of image ID. The length must match exactly, so any
// trailing footer fails. Pixels are stored as BGR or BGRA, and the alpha byte is dropped.
std::string ReadTga(const std::vector<std::uint8_t>& d, Picture* p)
{
    if (d.size() < 18) return "short TGA";
    if (d[1] != 0 || d[2] != 2) return "not an uncompressed true-colour TGA";
    const int w = static_cast<int>(U16(d, 12)), h = static_cast<int>(U16(d, 14)), bpp = d[16];
    if (bpp != 24 && bpp != 32) return "TGA depth not 24 or 32";
    const size_t bytes = static_cast<size_t>(bpp / 8), start = 18 + d[0];
    if (w <= 0 || h <= 0 || d.size() != start + static_cast<size_t>(w) * h * bytes)
        return "TGA size mismatch";
    // Descriptor bit 5 marks top-down rows. Without it, rows are flipped: when h = 4, file row 0
    // lands at y = 3.
    const bool topDown = (d[17] & 0x20) != 0;
    p->width = w, p->height = h;
    p->rgb.assign(static_cast<size_t>(w) * h, {});
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
        {
            const size_t at = start + (static_cast<size_t>(row) * w + x) * bytes;
            const int y = topDown ? row : h - 1 - row;
            p->rgb[static_cast<size_t>(y) * w + x] = {d[at + 2], d[at + 1], d[at]};
        }
    return {};
}

std::string ReadBmp(const std::vector<std::uint8_t>& d, Picture* p)
{
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return "not a BMP";
    if (U32(d, 2) != d.size()) return "BMP file size field wrong";
    const std::uint32_t offset = U32(d, 10);
    if (U32(d, 14) != 40) return "BMP header is not BITMAPINFOHEADER";
    // A negative height, which marks a top-down BMP, fails the h <= 0 check below.
    const int w = static_cast<int>(U32(d, 18)), h = static_cast<int>(U32(d, 22));
    if (U16(d, 26) != 1 || U16(d, 28) != 24 || U32(d, 30) != 0) return "BMP not 24-bit uncompressed";
    // Rows are padded to a multiple of 4 bytes. For w = 5, (15 + 3) & ~3 = 16.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    if (w <= 0 || h <= 0 || d.size() != offset + stride * h) return "BMP size mismatch";
    p->width = w, p->height = h;
    p->rgb.assign(static_cast<size_t>(w) * h, {});
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
        {
            const size_t at = offset + row * stride + static_cast<size_t>(x) * 3;
            // BMP rows are always read bottom-up here, so file row 0 becomes the last picture row.
            p->rgb[static_cast<size_t>(h - 1 - row) * w + x] = {d[at + 2], d[at + 1], d[at]};
        }
    return {};
}

std::string ReadPicture(const std::string& name, const std::vector<std::uint8_t>& data, Picture* picture)
{
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // ".tga" is matched without regard to case and needs at least one character before it. Every
    // other name goes to ReadBmp, which rejects data that is not a BMP.
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".tga") == 0) return ReadTga(data, picture);
    return ReadBmp(data, picture);
}
} // namespace xcheck
