/*
 * Paints and encodes the install disc's files: wizard backdrops, a welcome card, a spinning-die
 * strip, slide pictures, an intro video, a chime, two icons and the licence and readme texts.
 * GenerateDisc drives everything. The painting helpers build Image values from shared colour
 * constants and shared drawing routines. Small little-endian writers (Put16, Put32, PutTag, and
 * Set32 to patch a size once it is known) assemble the WAVE, ICO and MJPEG AVI containers, and
 * EncodeJpeg hands each video frame to libjpeg. Texts are UTF-8 literals that are turned into
 * Windows-1251 bytes before they are stored.
 */
#include "tools/artgen/Disc.h"

#include "tools/artgen/ArtGen.h"
#include "tools/artgen/StrokeFont.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace artgen
{
namespace
{
// Low byte first, so every multi-byte field comes out little-endian, as RIFF and ICO expect; bits
// above 16 are dropped, e.g. 0x1234 gives 34 12.
void Put16(Bytes& b, std::uint32_t v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
// Two Put16 halves, low half first, make four little-endian bytes.
void Put32(Bytes& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so tag must hold at least four.
void PutTag(Bytes& b, const char* tag)
{
    // Byte by byte: g++ 12 warns of an overflow in a range insert into an empty vector that cannot happen.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(tag[i]));
}
// Overwrites four bytes already in the buffer at offset at, so a chunk's size can be filled in
// after its contents are written; at + 3 must lie inside b.
void Set32(Bytes& b, size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (v >> (8 * i)) & 0xFF;
}

const Rgba kEmber = Rgb(255, 140, 0), kDeepRed = Rgb(110, 28, 10), kNight = Rgb(22, 12, 30);
const Rgba kIvory = Rgb(240, 232, 214), kEbony = Rgb(36, 30, 34);

// Clamped smoothstep: 0 below 0, 1 above 1, and 3t² - 2t³ in between; e.g. t = 0.25 gives 0.15625.
float Smooth(float t) { return t <= 0 ? 0 : t >= 1 ? 1 : t * t * (3 - 2 * t); }

// A warm background: a vertical run from night to ember, lit from the upper left.
Image PaintBackdrop(int w, int h, Rgba top, Rgba bottom)
{
    Image img(w, h);
    // The body writes only row y, so no row depends on another.
    ForEachRow(h, [&](int y) {
        for (int x = 0; x < w; ++x)
        {
            const float t = float(y) / float(h - 1);
            Rgba c = Mix(top, bottom, Smooth(t));
            // Offsets are fractions of the picture from (0.25w, 0.2h); the glow peaks there at a
            // 0.35 mix toward warm light and falls off as a Gaussian, e.g. 0.4 away gives
            // exp(-0.96)·0.35 ≈ 0.13.
            const float dx = (x - w * 0.25f) / w, dy = (y - h * 0.2f) / h;
            const float glow = std::exp(-(dx * dx + dy * dy) * 6.0f) * 0.35f;
            c = Mix(c, Rgb(255, 220, 150), glow);
            // a fine diagonal grain so the big areas are not flat
            const float grain = 0.03f * std::sin((x + y * 0.7f) * 0.9f) * std::sin(y * 0.23f);
            c = Scale(c, 1.0f + grain);
            img.At(x, y) = c;
        }
    });
    return img;
}

void DrawDie(Image& img, float cx, float cy, float side, int face, float angle)
{
    // A die seen from above, turned by angle: rounded square and pips, tested per pixel with 4 samples.
    const float ca = std::cos(angle), sa = std::sin(angle), half = side / 2, r = side * 0.16f;
    // Pip offsets in units of ±1 for each face value (row 0 unused); only counts[face] entries are
    // read, and each is scaled by 0.27·side.
    static const float pips[7][6][2] = {
        {}, {{0, 0}}, {{-1, -1}, {1, 1}}, {{-1, -1}, {0, 0}, {1, 1}}, {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}}, {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}}};
    const int counts[7] = {0, 1, 2, 3, 4, 5, 6};
    // A corner of the turned square lies at most about 0.71·side from the centre, so a box of side
    // + 2 covers the die at any angle.
    const int reach = int(side) + 2;
    for (int y = int(cy) - reach; y <= int(cy) + reach; ++y)
        for (int x = int(cx) - reach; x <= int(cx) + reach; ++x)
        {
            int inside = 0, pip = 0;
            for (int s = 0; s < 4; ++s)
            {
                // Four sub-samples at the quarter points of the pixel give coverage in quarters.
                const float px = x + 0.25f + 0.5f * (s & 1) - cx, py = y + 0.25f + 0.5f * (s >> 1) - cy;
                const float u = px * ca + py * sa, v = -px * sa + py * ca;
                // Rounded-square test: q is how far the point lies outside the inner square of
                // half-width half - r, and it is inside if that distance is at most r. E.g. side
                // 46 gives half 23 and r 7.36, so u = v = 20 gives q ≈ (4.36, 4.36) and length
                // 6.17, which is inside.
                const float qx = std::max(std::abs(u) - (half - r), 0.0f), qy = std::max(std::abs(v) - (half - r), 0.0f);
                if (std::sqrt(qx * qx + qy * qy) > r) continue;
                ++inside;
                for (int k = 0; k < counts[face]; ++k)
                {
                    const float ex = u - pips[face][k][0] * side * 0.27f, ey = v - pips[face][k][1] * side * 0.27f;
                    // Pip radius is √0.011·side ≈ 0.105·side, about 4.8 px for a 46 px die.
                    if (ex * ex + ey * ey < side * side * 0.011f) ++pip;
                }
            }
            if (!inside) continue;
            // Shading runs from 1.0 at the die's top edge (y = cy - half) to 0.85 at its bottom
            // edge.
            const float shade = 0.85f + 0.15f * (1.0f - float(y - cy + half) / side);
            img.Blend(x, y, Scale(kIvory, shade), inside / 4.0f);
            if (pip) img.Blend(x, y, Rgb(150, 20, 20), pip / 4.0f);
        }
}

void DrawStone(Image& img, float cx, float cy, float radius, const Rgba& body)
{
    // The layers are drawn in order, each over the last: an offset shadow, a rim at 80%
    // brightness, the body at 0.82 of the radius, and an upper-left highlight.
    img.FillCircle(cx + radius * 0.12f, cy + radius * 0.15f, radius, Rgba{0, 0, 0, 0.35f});
    img.FillCircle(cx, cy, radius, Scale(body, 0.8f));
    img.FillCircle(cx, cy, radius * 0.82f, body);
    img.FillCircle(cx - radius * 0.3f, cy - radius * 0.35f, radius * 0.22f, Rgba{1, 1, 1, 0.35f});
}

// Outline and shadow widths scale with the size, so the title keeps its look at every size.
TextStyle Title(float size)
{
    TextStyle s;
    s.size = size;
    s.weight = 0.2f;
    s.outline = size * 0.06f;
    s.outlineColour = Rgb(60, 20, 0);
    s.shadow = size * 0.08f;
    s.fill = [](float t) { return Mix(Rgb(255, 236, 170), Rgb(255, 150, 20), t); };
    return s;
}

void DrawTitle(Image& img, float x, float baseline, float size)
{
    DrawText(img, "Orvane", x, baseline, Title(size));
}

Image PaintWizardBack()
{
    Image img = PaintBackdrop(640, 480, kNight, kDeepRed);
    // A dark band under the buttons and a lighter panel behind the page's controls.
    img.FillRoundRect(8, 388, 632, 472, 10, Rgba{0, 0, 0, 0.35f});
    img.FillRoundRect(340, 84, 606, 398, 12, Rgba{0, 0, 0, 0.28f});
    DrawTitle(img, 28, 200, 48);
    DrawStone(img, 90, 300, 26, kIvory);
    DrawStone(img, 150, 300, 26, kEbony);
    DrawStone(img, 120, 252, 26, kIvory);
    DrawDie(img, 230, 300, 46, 5, 0.3f);
    DrawDie(img, 290, 270, 46, 3, -0.4f);
    return img;
}

// The welcome picture: a card on a key colour that the wizard makes transparent.
Image PaintWelcome()
{
    const Rgba key = Rgb(255, 0, 255);
    // The 2 px margin left in the key colour is all that becomes transparent.
    Image img(220, 220, key);
    for (int y = 2; y < 218; ++y)
        for (int x = 2; x < 218; ++x)
            img.At(x, y) = Mix(Rgb(250, 236, 200), Rgb(228, 190, 120), y / 218.0f);
    // Six triangles 31 px apart, 30 px wide at the base and narrowing to nothing over 70 rows. The
    // top row points down from y = 10 and its mirror points up from y = 209. The last one (x0 =
    // 175) ends at x = 204, inside the card.
    for (int i = 0; i < 6; ++i)
    {
        // two rows of painted points, as on the board
        const float x0 = 20 + i * 31.0f;
        const Rgba c = i % 2 ? Rgb(120, 30, 20) : Rgb(30, 60, 40);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 30; ++x)
                if (std::abs(x - 15) < 15 * (1 - y / 70.0f)) img.At(int(x0) + x, 10 + y) = c, img.At(int(x0) + x, 209 - y) = c;
    }
    DrawStone(img, 50, 110, 20, kIvory);
    DrawStone(img, 95, 110, 20, kEbony);
    DrawDie(img, 145, 105, 36, 6, 0.25f);
    DrawDie(img, 185, 120, 36, 2, -0.5f);
    // keep the key colour on the margin only: no painted pixel may come out exactly as the key
    for (int y = 2; y < 218; ++y)
        for (int x = 2; x < 218; ++x)
            if (Image::Byte(img.At(x, y).r) == 255 && Image::Byte(img.At(x, y).g) == 0 && Image::Byte(img.At(x, y).b) == 255)
                img.At(x, y).g = 1 / 255.0f;
    return img;
}

// Frames of a turning die stacked vertically.
Image PaintSpinStrip(Rgba behind, int frames)
{
    // Each frame is a 64 px square, with frame f in rows f·64 to f·64 + 63.
    Image img(64, 64 * frames, behind);
    for (int f = 0; f < frames; ++f)
    {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // A radial orange halo is mixed in at 0.5 at the centre, falling to zero 34 px
                // out.
                const float d = std::hypot(x - 31.5f, y - 31.5f);
                img.At(x, f * 64 + y) = Mix(behind, Rgb(255, 150, 40), std::max(0.0f, 1 - d / 34) * 0.5f);
            }
        // Each frame turns by 2π/frames/4, so the whole strip covers a quarter turn (3.75° per
        // frame for 24 frames), while the face cycles 1 to 6.
        DrawDie(img, 32, f * 64 + 32, 34, 1 + f % 6, f * 2 * float(M_PI) / frames / 4);
    }
    return img;
}

Image PaintSlide(int n)
{
    // n % 4 picks the palette, so n = 4 would repeat n = 0's colours.
    static const Rgba tops[] = {Rgb(18, 24, 50), Rgb(40, 12, 20), Rgb(12, 36, 28), Rgb(36, 26, 10)};
    static const Rgba bottoms[] = {Rgb(200, 90, 20), Rgb(230, 120, 40), Rgb(180, 110, 30), Rgb(210, 70, 30)};
    Image img = PaintBackdrop(640, 480, tops[n % 4], bottoms[n % 4]);
    img.FillRoundRect(8, 388, 632, 472, 10, Rgba{0, 0, 0, 0.35f});
    // The title moves 40 px right for each n, and the stones and dice also shift with n.
    DrawTitle(img, 60 + n * 40.0f, 140, 48);
    for (int i = 0; i < 5; ++i)
        DrawStone(img, 90 + i * 58.0f + n * 12, 250 + (i % 2) * 20.0f, 24, (i + n) % 2 ? kIvory : kEbony);
    DrawDie(img, 470, 200 + n * 10.0f, 60, 1 + n % 6, 0.2f * n);
    DrawDie(img, 540, 260, 60, 1 + (n + 3) % 6, -0.3f * n);
    return img;
}

// One intro frame at time t seconds: the title rises out of the dark while two dice roll in.
Image PaintIntroFrame(float t)
{
    // The bottom colour reaches deep red at t = 2 s and stays there.
    Image img = PaintBackdrop(320, 240, kNight, Mix(kNight, kDeepRed, std::min(1.0f, t / 2)));
    // roll goes from 0 to 1 over 2.2 s. The eased positions bring the first die from x = -30 to
    // 130 and the second from 350 to 220, and the spin term dies away, leaving the fixed tilt. The
    // face value keeps stepping 7 and 5 times a second for the whole clip.
    const float roll = std::min(1.0f, t / 2.2f);
    DrawDie(img, -30 + 160 * Smooth(roll), 170, 36, 1 + int(t * 7) % 6, t * 6 * (1 - roll) + 0.3f);
    DrawDie(img, 350 - 130 * Smooth(roll), 185, 36, 1 + int(t * 5 + 2) % 6, -t * 5 * (1 - roll) - 0.4f);
    // The title is invisible until t = 0.6 s and fully opaque at t = 2 s.
    const float fade = Smooth((t - 0.6f) / 1.4f);
    if (fade > 0)
    {
        TextStyle s = Title(34);
        auto base = s.fill;
        // Wraps a copy of the original fill so every colour it returns carries the fade as alpha.
        s.fill = [base, fade](float y) {
            Rgba c = base(y);
            c.a = fade;
            return c;
        };
        s.outlineColour.a = fade;
        DrawText(img, "Orvane", 70, 110, s);
    }
    return img;
}

// Encodes to memory at quality 85 as 3-component RGB; alpha is dropped.
Bytes EncodeJpeg(const Image& image)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = image.Width();
    cinfo.image_height = image.Height();
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(image.Width() * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop after the last row.
    while (cinfo.next_scanline < cinfo.image_height)
    {
        const int y = cinfo.next_scanline;
        for (int x = 0; x < image.Width(); ++x)
        {
            const Rgba& c = image.At(x, y);
            row[3 * x] = Image::Byte(c.r);
            row[3 * x + 1] = Image::Byte(c.g);
            row[3 * x + 2] = Image::Byte(c.b);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied out before the compressor is destroyed, then the buffer that
    // jpeg_mem_dest allocated is freed by the caller, as libjpeg requires.
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return out;
}

// Lines end in CRLF; the Cyrillic here becomes single bytes in Cp1251 before it is written.
std::string LicenceText()
{
    return "ЛИЦЕНЗИОННОЕ СОГЛАШЕНИЕ\r\n\r\n"
           "Устанавливая игру Orvane, вы соглашаетесь с условиями этого соглашения.\r\n\r\n"
           "1. Вы можете установить игру на свой компьютер и играть в неё.\r\n"
           "2. Запрещается продавать, сдавать в прокат или распространять копии игры без разрешения "
           "правообладателя.\r\n"
           "3. Игра поставляется «как есть», без каких-либо гарантий. Правообладатель не отвечает за "
           "ущерб, возникший при её использовании.\r\n"
           "4. Удалить игру можно в любое время из меню диска.\r\n\r\n"
           "LICENCE AGREEMENT\r\n\r\n"
           "By installing the game Orvane you agree to the terms of this agreement.\r\n\r\n"
           "1. You may install the game on your computer and play it.\r\n"
           "2. You may not sell, rent or distribute copies of the game without the permission of the "
           "copyright holder.\r\n"
           "3. The game is provided as is, without any warranty. The copyright holder is not liable for "
           "any damage arising from its use.\r\n"
           "4. You may remove the game at any time from the disc's menu.\r\n";
}

std::string ReadmeText()
{
    return "Orvane\r\n======\r\n\r\n"
           "Нарды: длинные, короткие и симметричные. Игра с компьютером на трёх уровнях, вдвоём за одним "
           "компьютером, демонстрация и матч по сети.\r\n\r\n"
           "Nards: long, short and symmetrical. Play against the computer at three levels, two players at "
           "one computer, a demo game, or a match over the network.\r\n";
}

// The wave list's start sound: two soft bell notes.
std::vector<float> Chime()
{
    // 0.9 s at 22050 Hz gives 19845 samples. Each note is a sine plus a 0.3 second harmonic with a
    // 5 ms linear attack (u·200 reaches 1 at 0.005 s) and an exp(-5u) decay; the second note
    // starts at 0.18 s.
    const int rate = 22050;
    std::vector<float> s(rate * 9 / 10);
    for (size_t i = 0; i < s.size(); ++i)
    {
        const float t = float(i) / rate;
        float v = 0;
        for (auto [start, f] : {std::pair{0.0f, 659.25f}, std::pair{0.18f, 987.77f}})
            if (t >= start)
            {
                const float u = t - start;
                v += (std::sin(2 * float(M_PI) * f * u) + 0.3f * std::sin(4 * float(M_PI) * f * u)) *
                     std::exp(-u * 5.0f) * std::min(1.0f, u * 200);
            }
        // Two notes at most 1.3 each, times 0.35, stay under 0.91, inside the ±1 range EncodeWave
        // clamps to.
        s[i] = v * 0.35f;
    }
    return s;
}

// Decodes each UTF-8 sequence and keeps only ASCII, А–я (to 0xC0–0xFF), Ё, ё and the guillemets;
// anything else becomes '?'. The sequence length comes from the lead byte (110xxxxx gives 1
// continuation byte, 1110xxxx gives 2, otherwise 3), and 0x3F >> n masks its payload. E.g. D0 9B:
// 0xD0 & 0x1F = 0x10, then (0x10 << 6) | 0x1B = 0x41B, which maps to 0xC0 + 0x0B = 0xCB.
std::string Cp1251(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();)
    {
        const unsigned char b = utf8[i];
        if (b < 0x80)
        {
            out += char(b);
            ++i;
            continue;
        }
        char32_t c = 0;
        int n = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : 3;
        c = b & (0x3F >> n);
        for (int k = 1; k <= n; ++k)
            c = (c << 6) | (utf8[i + k] & 0x3F);
        i += n + 1;
        if (c >= 0x410 && c <= 0x44F) out += char(0xC0 + (c - 0x410));
        else if (c == 0x401) out += char(0xA8);
        else if (c == 0x451) out += char(0xB8);
        else if (c == 0xAB) out += char(0xAB);
        else if (c == 0xBB) out += char(0xBB);
        else out += '?';
    }
    return out;
}
} // namespace

Bytes EncodeWave(const std::vector<float>& samples, int rate)
{
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, 36 + 2 * samples.size());
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, rate);
    Put32(b, rate * 2);
    Put16(b, 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, 2 * samples.size());
    for (float s : samples)
        Put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    return b;
}

// A single-image ICO holding a 32-bit BGRA bitmap. Its data starts at offset 22 (a 6-byte header
// plus one 16-byte entry). The height is written doubled because the bitmap stands for colour rows
// plus mask rows. The all-zero AND mask pads each row to 4 bytes, so 32×32 gives 40 + 4096 + 128 =
// 4264 bytes.
Bytes EncodeIcon(const Image& img)
{
    const int w = img.Width(), h = img.Height();
    const int maskRow = ((w + 31) / 32) * 4;
    const std::uint32_t bytes = 40 + w * h * 4 + maskRow * h;
    Bytes b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, 1);
    b.push_back(w);
    b.push_back(h);
    b.push_back(0);
    b.push_back(0);
    Put16(b, 1);
    Put16(b, 32);
    Put32(b, bytes);
    Put32(b, 22);
    Put32(b, 40);
    Put32(b, w);
    Put32(b, h * 2);
    Put16(b, 1);
    Put16(b, 32);
    // Of the remaining six header fields, only the image size (index 1) is non-zero.
    for (int i = 0; i < 6; ++i)
        Put32(b, i == 1 ? w * h * 4 : 0);
    // Rows go out bottom-up, as bitmaps store them.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
        {
            const Rgba& c = img.At(x, y);
            b.push_back(Image::Byte(c.b));
            b.push_back(Image::Byte(c.g));
            b.push_back(Image::Byte(c.r));
            b.push_back(Image::Byte(c.a));
        }
    b.insert(b.end(), size_t(maskRow) * h, 0);
    return b;
}

// Writes a RIFF AVI: an hdrl list with avih and one strl (strh plus a strf bitmap header), a movi
// list with one 00dc chunk per JPEG, and an idx1 index. Each size is written as 0 first and
// patched with Set32 once known.
Bytes EncodeMjpegAvi(const std::vector<Image>& frames, int fps)
{
    std::vector<Bytes> jpegs;
    size_t largest = 0;
    for (const Image& f : frames)
    {
        jpegs.push_back(EncodeJpeg(f));
        largest = std::max(largest, jpegs.back().size());
    }
    const int w = frames.empty() ? 0 : frames[0].Width(), h = frames.empty() ? 0 : frames[0].Height();
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, 0);
    PutTag(b, "AVI ");
    PutTag(b, "LIST");
    const size_t hdrlSize = b.size();
    Put32(b, 0);
    PutTag(b, "hdrl");
    PutTag(b, "avih");
    Put32(b, 56);
    // Microseconds per frame, e.g. 66666 at 15 fps; the next field estimates bytes per second from
    // the largest frame.
    Put32(b, 1000000 / fps);
    Put32(b, static_cast<std::uint32_t>(largest * fps));
    Put32(b, 0);
    Put32(b, 0x10); // has an index
    Put32(b, frames.size());
    Put32(b, 0);
    Put32(b, 1);
    Put32(b, largest);
    Put32(b, w);
    Put32(b, h);
    for (int i = 0; i < 4; ++i)
        Put32(b, 0);
    PutTag(b, "LIST");
    const size_t strlSize = b.size();
    Put32(b, 0);
    PutTag(b, "strl");
    PutTag(b, "strh");
    Put32(b, 56);
    PutTag(b, "vids");
    PutTag(b, "MJPG");
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    // Scale 1 and rate fps give fps frames per second.
    Put32(b, 1);
    Put32(b, fps);
    Put32(b, 0);
    Put32(b, frames.size());
    Put32(b, largest);
    // 0xFFFFFFFF is a quality of -1 (default).
    Put32(b, 0xFFFFFFFF);
    Put32(b, 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, w);
    Put16(b, h);
    PutTag(b, "strf");
    Put32(b, 40);
    Put32(b, 40);
    Put32(b, w);
    Put32(b, h);
    Put16(b, 1);
    Put16(b, 24);
    PutTag(b, "MJPG");
    Put32(b, w * h * 3);
    for (int i = 0; i < 4; ++i)
        Put32(b, 0);
    // A list's size counts from its type tag to its end. strl is patched first and hdrl second;
    // both are patched once all of hdrl, which contains strl, is written.
    Set32(b, strlSize, b.size() - strlSize - 4);
    Set32(b, hdrlSize, b.size() - hdrlSize - 4);

    PutTag(b, "LIST");
    const size_t moviSize = b.size();
    Put32(b, 0);
    // Index offsets are measured from the movi tag, so moviStart is taken just before it.
    const size_t moviStart = b.size();
    PutTag(b, "movi");
    std::vector<std::pair<std::uint32_t, std::uint32_t>> index;
    for (const Bytes& j : jpegs)
    {
        index.emplace_back(static_cast<std::uint32_t>(b.size() - moviStart), static_cast<std::uint32_t>(j.size()));
        PutTag(b, "00dc");
        Put32(b, j.size());
        b.insert(b.end(), j.begin(), j.end());
        // Chunks are padded to even length; the pad byte is not counted in the chunk size or the
        // index entry.
        if (j.size() & 1) b.push_back(0);
    }
    Set32(b, moviSize, b.size() - moviSize - 4);
    PutTag(b, "idx1");
    Put32(b, 16 * index.size());
    for (auto [offset, size] : index)
    {
        PutTag(b, "00dc");
        // 0x10 marks a key frame; each MJPEG frame decodes on its own.
        Put32(b, 0x10);
        Put32(b, offset);
        Put32(b, size);
    }
    // The RIFF size at byte 4 covers the whole file minus its first 8 bytes.
    Set32(b, 4, b.size() - 8);
    return b;
}

// Pictxr and Pict0r both come from PaintSlide(0), so they are the same picture.
std::vector<DiscFile> GenerateDisc()
{
    std::vector<DiscFile> out;
    out.push_back({"gdata/back_rus.bmp", EncodeBmp(PaintWizardBack())});
    out.push_back({"gdata/welcome.bmp", EncodeBmp(PaintWelcome())});
    out.push_back({"gdata/rot.bmp", EncodeBmp(PaintSpinStrip(Rgb(40, 14, 20), 24))});
    out.push_back({"gdata/Pictxr.bmp", EncodeBmp(PaintSlide(0))});
    for (int n = 0; n < 4; ++n)
        out.push_back({"gdata/Pict" + std::to_string(n) + "r.bmp", EncodeBmp(PaintSlide(n))});
    out.push_back({"gdata/install.wav", EncodeWave(Chime(), 22050)});
    std::vector<Image> frames;
    constexpr int kFps = 15;
    // 45 frames at 15 fps make a 3 s clip.
    for (int i = 0; i < kFps * 3; ++i)
        frames.push_back(PaintIntroFrame(float(i) / kFps));
    out.push_back({"gdata/Kelvo.avi", EncodeMjpegAvi(frames, kFps)});
    // A page on a transparent ground: six ruled lines (the last one shorter) and an orange dot.
    Image icon(32, 32, Rgba{0, 0, 0, 0});
    icon.FillRoundRect(4, 2, 28, 30, 3, Rgb(250, 248, 240));
    for (int i = 0; i < 6; ++i)
        icon.FillRoundRect(8, 7 + i * 3.5f, i == 5 ? 18 : 24, 8.2f + i * 3.5f, 0.5f, Rgb(60, 60, 90));
    icon.FillCircle(23, 25, 4, Rgb(255, 140, 0));
    out.push_back({"gdata/readme.ico", EncodeIcon(icon)});
    // The game's icon beside the game, named like it: its menu entry shows it, as a program's own icon
    // is shown on Windows.
    out.push_back({"Install/Orvane.ico", EncodeIcon(PaintGameIcon())});
    const std::string licence = Cp1251(LicenceText()), readme = Cp1251(ReadmeText());
    out.push_back({"license.txt", Bytes(licence.begin(), licence.end())});
    out.push_back({"Install/Readme.txt", Bytes(readme.begin(), readme.end())});
    return out;
}
} // namespace artgen
