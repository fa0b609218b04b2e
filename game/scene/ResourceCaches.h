#pragma once
// The game's device-dependent resources by file name, so a model or picture named twice (by the default
// set, a theme, the materials of several models) is loaded once. Textures and models are looked up under
// the Art folder of the current folder. Lookups compare names exactly (letter case and folder part count)
// from the newest entry back. A failed load caches nothing and shows nothing: the caller gets null and the
// reason, and the next load of that name tries the file again. The reasons of the texture and model
// caches: E_INVALIDARG for a name that would leave the Art folder, D3DERR_NOTFOUND when no file of that
// name is there (an empty name included), else what reading the file failed with. Entries never leave a cache
// before the program ends.
//
// The four caches are globals built before main, in the order textures, segments, models, fonts, and
// destroyed in the opposite order. User-interface thread only.
#include "game/scene/Font3D.h"
#include "game/scene/SceneMesh.h"
#include "game/scene/TextureCache.h"

#include <string>
#include <vector>

class CMeshCache
{
public:
    // The models' material textures come from textureCache (g_textureCache by default).
    CMeshCache();
    explicit CMeshCache(CTextureCache& textureCache);
    virtual ~CMeshCache();

    // The prepared model of that name, owned by the cache; null when it cannot be loaded. A null name
    // leaves *ppMesh as it is. A cached model emptied by DestroyAll is prepared again in place first.
    virtual HRESULT Load(IDirect3DDevice8* pDevice, const char* strName, CArtMesh** ppMesh);
    // Loads the file, converts it to position + normal + one texture coordinate, measures it and moves it
    // so that its bounding-sphere centre is the origin. On failure the mesh is left empty; a model of no size
    // or of a size beyond float range is invalid data.
    HRESULT Prepare(IDirect3DDevice8* pDevice, const char* strPath, CArtMesh* pMesh);
    // The device-copy life cycle of every model, newest first; results are ignored.
    HRESULT RestoreAll(IDirect3DDevice8* pDevice);
    HRESULT InvalidateAll();
    // Empties every model; entries and model objects stay.
    HRESULT DestroyAll();
    size_t GetCount() const { return m_entries.size(); }

private:
    CTextureCache& m_textureCache;
    std::vector<CCacheEntry*> m_entries;
};

class CFontCache
{
public:
    CFontCache();
    virtual ~CFontCache();

    // Creates a font, builds its glyph texture (a font without one is still added) and returns its index.
    // fontFile, when given, is a private font file made available while the font is built.
    int Add(IDirect3DDevice8* pDevice, const char* strFaceName, DWORD dwHeight, DWORD dwFlags,
            const char* strFontFile);
    HRESULT RestoreAll();
    HRESULT InvalidateAll();
    // Destroys every font; indices start from 0 again.
    HRESULT DeleteAll();
    C3DFont* GetFont(int index) const
    {
        return index >= 0 && size_t(index) < m_fonts.size() ? m_fonts[size_t(index)] : nullptr;
    }
    size_t GetCount() const { return m_fonts.size(); }

private:
    std::vector<C3DFont*> m_fonts;
};

// Music segments: the kit's loader makes them from files. Nothing in the game plays music; the cache
// exists so that the set of caches stays whole.
class CMusicSegment
{
public:
    virtual ~CMusicSegment() = default;
};
class CMusicLoader
{
public:
    virtual ~CMusicLoader() = default;
    // Creates a segment from the file with its instruments downloaded at once, not as a MIDI file.
    virtual HRESULT LoadSegmentFromFile(const char* strFileName, CMusicSegment** ppSegment) = 0;
};

class CSegmentCache
{
public:
    CSegmentCache();
    virtual ~CSegmentCache();

    // The segment of that name (owned by the cache), or null. No "Art\" prefix.
    virtual void Load(CMusicLoader* pLoader, const char* strName, CMusicSegment** ppSegment);
    void ReleaseAll();
    size_t GetCount() const { return m_entries.size(); }

private:
    std::vector<CCacheEntry*> m_entries;
};

extern CTextureCache g_textureCache;
extern CSegmentCache g_segmentCache;
extern CMeshCache g_meshCache;
extern CFontCache g_fontCache;
