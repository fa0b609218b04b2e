#pragma once
// The texture cache on its own, for the models that take their material textures from it (SceneMesh.h);
// the other caches and the rules all of them follow are in ResourceCaches.h.
#include "platform/d3d8/d3d8.h"

#include <string>
#include <vector>

// One cached object by the name the first caller gave (without the "Art\" prefix).
struct CCacheEntry
{
    void* m_pObject = nullptr;
    std::string m_strName;
};

class CTextureCache
{
public:
    CTextureCache();
    virtual ~CTextureCache();

    // The texture of that name, with a reference of the caller's own (or null). explicitFormat asks for
    // 32-bit ARGB whatever the file holds.
    virtual HRESULT Load(IDirect3DDevice8* pDevice, const char* strName, IDirect3DTexture8** ppTexture,
                         BOOL bExplicitFormat);
    // Releases the cache's reference of every texture (newest first) and forgets them.
    HRESULT ReleaseAll();
    size_t GetCount() const { return m_entries.size(); }

private:
    std::vector<CCacheEntry*> m_entries;
};
