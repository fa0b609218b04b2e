#pragma once
// Reference counting as the graphics objects' callers expect it: an object is created with one reference,
// AddRef adds one, Release drops one and destroys the object when none is left.
#include "platform/win32/Types.h"

class CD3DUnknown
{
public:
    CD3DUnknown(const CD3DUnknown&) = delete;
    CD3DUnknown& operator=(const CD3DUnknown&) = delete;

    DWORD AddRef() { return ++m_cRef; }
    DWORD Release()
    {
        const DWORD left = --m_cRef;
        if (left == 0) delete this;
        return left;
    }

protected:
    CD3DUnknown() = default;
    virtual ~CD3DUnknown() = default;

private:
    DWORD m_cRef = 1;
};

// Holds one reference for as long as it lives; for our own containers, not for callers' fields.
template <class T> class CD3DRef
{
public:
    CD3DRef() = default;
    // Takes over a reference the caller already holds.
    static CD3DRef Adopt(T* p)
    {
        CD3DRef r;
        r.m_p = p;
        return r;
    }
    // Adds a reference of its own.
    explicit CD3DRef(T* p) : m_p(p)
    {
        if (m_p) m_p->AddRef();
    }
    CD3DRef(const CD3DRef& o) : CD3DRef(o.m_p) {}
    CD3DRef(CD3DRef&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    CD3DRef& operator=(CD3DRef o) noexcept
    {
        T* t = m_p;
        m_p = o.m_p;
        o.m_p = t;
        return *this;
    }
    ~CD3DRef()
    {
        if (m_p) m_p->Release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Hands the reference to the caller.
    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T* m_p = nullptr;
};
