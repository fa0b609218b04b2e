/*
 * Implements the vector and matrix helpers declared in the header, all in the row-vector
 * convention. Products, cross products and transposes are built in a temporary and copied out
 * last, so callers may pass the same object as output and input. D3DXVec3Project and
 * D3DXVec3Unproject share CombinedTransform to build world · view · projection. Project maps that
 * through D3DXVec3TransformCoord and then viewport scaling. Unproject undoes the viewport mapping
 * and applies the inverse from D3DXMatrixInverse, which computes cofactors in double precision.
 */
#include "platform/d3dx8/d3dx8math.h"

#include <cmath>
#include <cstring>

D3DXMATRIX::D3DXMATRIX(const float* pf)
{
    // Treats _11 through _44 as 16 contiguous floats in row order; pf must point to at least 16
    // floats.
    std::memcpy(&_11, pf, sizeof(float) * 16);
}

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44)
{
    _11 = f11, _12 = f12, _13 = f13, _14 = f14;
    _21 = f21, _22 = f22, _23 = f23, _24 = f24;
    _31 = f31, _32 = f32, _33 = f33, _34 = f34;
    _41 = f41, _42 = f42, _43 = f43, _44 = f44;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& mat)
{
    // The result is this · mat, so this matrix's transform applies first; Multiply's temporary
    // makes passing this as both output and input valid.
    D3DXMatrixMultiply(this, this, &mat);
    return *this;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& mat) const
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &mat);
    return r;
}

bool D3DXMATRIX::operator==(const D3DXMATRIX& mat) const
{
    // Exact float comparison: any NaN entry makes matrices unequal, while 0 and -0 compare equal.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != mat.m[r][c]) return false;
    return true;
}

float D3DXVec3Length(const D3DXVECTOR3* pV)
{
    return std::sqrt(D3DXVec3LengthSq(pV));
}

float D3DXVec3LengthSq(const D3DXVECTOR3* pV)
{
    return pV->x * pV->x + pV->y * pV->y + pV->z * pV->z;
}

float D3DXVec3Dot(const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2)
{
    return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z;
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2)
{
    // Built in a const temporary before assigning, so pOut may be pV1 or pV2; e.g. (1,0,0) ×
    // (0,1,0) = (0·0−0·1, 0·0−1·0, 1·1−0·0) = (0,0,1).
    const D3DXVECTOR3 r(pV1->y * pV2->z - pV1->z * pV2->y, pV1->z * pV2->x - pV1->x * pV2->z,
                        pV1->x * pV2->y - pV1->y * pV2->x);
    *pOut = r;
    return pOut;
}

// std::fmin (and fmax below) returns the other operand when one is NaN, so a NaN component does
// not spread into the bound.
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2)
{
    *pOut = D3DXVECTOR3(std::fmin(pV1->x, pV2->x), std::fmin(pV1->y, pV2->y), std::fmin(pV1->z, pV2->z));
    return pOut;
}

D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2)
{
    *pOut = D3DXVECTOR3(std::fmax(pV1->x, pV2->x), std::fmax(pV1->y, pV2->y), std::fmax(pV1->z, pV2->z));
    return pOut;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV)
{
    // Only an exact zero length takes the zero branch; (3,0,4) has length 5 and becomes (0.6, 0,
    // 0.8).
    const float len = D3DXVec3Length(pV);
    if (len == 0.0f)
        *pOut = D3DXVECTOR3(0, 0, 0);
    else
        *pOut = *pV / len;
    return pOut;
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM)
{
    // The input is read as (x, y, z, 1), so the fourth row (_41.._44) adds translation and the
    // fourth column gives w.
    const float x = pV->x, y = pV->y, z = pV->z;
    *pOut = D3DXVECTOR4(
        x * pM->_11 + y * pM->_21 + z * pM->_31 + pM->_41, x * pM->_12 + y * pM->_22 + z * pM->_32 + pM->_42,
        x * pM->_13 + y * pM->_23 + z * pM->_33 + pM->_43, x * pM->_14 + y * pM->_24 + z * pM->_34 + pM->_44);
    return pOut;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM)
{
    D3DXVECTOR4 h;
    // The full homogeneous result is needed here because the divide by w undoes the perspective
    // projection.
    D3DXVec3Transform(&h, pV, pM);
    // A point at infinity (w = 0) is left undivided rather than turned into infinities.
    const float inv = h.w != 0.0f ? 1.0f / h.w : 1.0f;
    *pOut = D3DXVECTOR3(h.x * inv, h.y * inv, h.z * inv);
    return pOut;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM)
{
    // Copied into locals first so pOut may be pV; the fourth row is never read, which is why
    // translation leaves directions unchanged.
    const float x = pV->x, y = pV->y, z = pV->z;
    *pOut = D3DXVECTOR3(x * pM->_11 + y * pM->_21 + z * pM->_31, x * pM->_12 + y * pM->_22 + z * pM->_32,
                        x * pM->_13 + y * pM->_23 + z * pM->_33);
    return pOut;
}

namespace
{
// world · view · projection, with null matrices left out.
D3DXMATRIX CombinedTransform(const D3DXMATRIX* pProjection, const D3DXMATRIX* pView, const D3DXMATRIX* pWorld)
{
    D3DXMATRIX m;
    // Starting from identity means three null matrices give identity, and world is applied before
    // view before projection under row vectors.
    D3DXMatrixIdentity(&m);
    if (pWorld) m = *pWorld;
    if (pView) D3DXMatrixMultiply(&m, &m, pView);
    if (pProjection) D3DXMatrixMultiply(&m, &m, pProjection);
    return m;
}
} // namespace

D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DVIEWPORT8* pViewport,
                             const D3DXMATRIX* pProjection, const D3DXMATRIX* pView, const D3DXMATRIX* pWorld)
{
    const D3DXMATRIX m = CombinedTransform(pProjection, pView, pWorld);
    D3DXVECTOR3 ndc;
    // After the divide, visible points lie in x, y of -1..1 and z of 0..1; with no viewport these
    // normalised values are returned as is.
    D3DXVec3TransformCoord(&ndc, pV, &m);
    if (pViewport)
    {
        const D3DVIEWPORT8& vp = *pViewport;
        // Example: X = 0 and Width = 800 map ndc.x = -1, 0, 1 to 0, 400, 800.
        ndc.x = float(vp.X) + (1.0f + ndc.x) * float(vp.Width) * 0.5f;
        // y is flipped because screen rows grow downward; ndc.y = 1 lands on vp.Y, the top edge.
        ndc.y = float(vp.Y) + (1.0f - ndc.y) * float(vp.Height) * 0.5f;
        // Depth 0..1 is stretched linearly into MinZ..MaxZ.
        ndc.z = vp.MinZ + ndc.z * (vp.MaxZ - vp.MinZ);
    }
    *pOut = ndc;
    return pOut;
}

D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DVIEWPORT8* pViewport,
                               const D3DXMATRIX* pProjection, const D3DXMATRIX* pView,
                               const D3DXMATRIX* pWorld)
{
    D3DXMATRIX m = CombinedTransform(pProjection, pView, pWorld);
    // Inverted in place; on a singular matrix pOut is left unwritten and null is returned.
    if (!D3DXMatrixInverse(&m, nullptr, &m)) return nullptr;
    D3DXVECTOR3 ndc = *pV;
    if (pViewport)
    {
        const D3DVIEWPORT8& vp = *pViewport;
        // A zero width or height maps to 0 instead of dividing by zero; with X = 0 and Width =
        // 800, x = 400 gives 2·400/800 − 1 = 0.
        ndc.x = vp.Width ? 2.0f * (pV->x - float(vp.X)) / float(vp.Width) - 1.0f : 0.0f;
        ndc.y = vp.Height ? 1.0f - 2.0f * (pV->y - float(vp.Y)) / float(vp.Height) : 0.0f;
        const float depth = vp.MaxZ - vp.MinZ;
        ndc.z = depth != 0.0f ? (pV->z - vp.MinZ) / depth : 0.0f;
    }
    // The divide by w inside TransformCoord undoes the perspective divide of the forward
    // projection.
    D3DXVec3TransformCoord(pOut, &ndc, &m);
    return pOut;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut)
{
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}

BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* pM)
{
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    // Exact comparison, so a matrix that is identity only within rounding returns false.
    return *pM == id;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2)
{
    // Entry (i, j) is row i of pM1 dotted with column j of pM2; the temporary lets pOut be either
    // input.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = pM1->m[i][0] * pM2->m[0][j] + pM1->m[i][1] * pM2->m[1][j] +
                        pM1->m[i][2] * pM2->m[2][j] + pM1->m[i][3] * pM2->m[3][j];
    *pOut = r;
    return pOut;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM)
{
    // The temporary is needed for in-place use, since writing m[i][j] directly would overwrite
    // m[j][i] before it is read.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = pM->m[j][i];
    *pOut = r;
    return pOut;
}

namespace
{
// Cofactor expansion in double precision: the inverse feeds picking, where a few lost bits show.
double Cofactors(const D3DXMATRIX& a, double inv[16])
{
    // Flat index is row·4 + column, so m[0..3] is the first row.
    double m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = (&a._11)[i];
    // inv receives the adjugate (transposed cofactors) in the same flat layout, so scaling it by
    // 1/det yields the inverse directly.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expansion along the first row: inv[0], inv[4], inv[8] and inv[12] are the cofactors of m[0]
    // through m[3].
    return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}
} // namespace

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, float* pDeterminant, const D3DXMATRIX* pM)
{
    double inv[16];
    const double det = Cofactors(*pM, inv);
    // The determinant is reported before the singularity test, so it is written even when null is
    // returned.
    if (pDeterminant) *pDeterminant = float(det);
    // NaN or infinite entries also give a non-finite determinant and are rejected; pOut is still
    // unwritten at this point.
    if (det == 0.0 || !std::isfinite(det)) return nullptr;
    const double invDet = 1.0 / det;
    for (int i = 0; i < 16; ++i)
        (&pOut->_11)[i] = float(inv[i] * invDet);
    return pOut;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, float x, float y, float z)
{
    D3DXMatrixIdentity(pOut);
    // Translation sits in the fourth row because points are row vectors with w = 1; (1,2,3) with
    // Translation(10,0,0) becomes (11,2,3).
    pOut->_41 = x, pOut->_42 = y, pOut->_43 = z;
    return pOut;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, float sx, float sy, float sz)
{
    *pOut = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, float angle)
{
    // With angle π/2, c = 0 and s = 1, row 2 becomes (0,0,1,0), so the y axis turns onto the z
    // axis.
    const float c = std::cos(angle), s = std::sin(angle);
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* pOut, float angle)
{
    // With angle π/2 the first row is (0,0,-1,0), so the x axis turns onto -z.
    const float c = std::cos(angle), s = std::sin(angle);
    *pOut = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, float angle)
{
    // With angle π/2 the first row is (0,1,0,0), so the x axis turns onto y.
    const float c = std::cos(angle), s = std::sin(angle);
    *pOut = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* pOut, const D3DXVECTOR3* pV, float angle)
{
    D3DXVECTOR3 a;
    // For any nonzero axis its length does not matter, since it is normalised before use.
    D3DXVec3Normalize(&a, pV);
    // t = 1 − cos angle scales the a·aᵀ part of the axis-angle rotation formula.
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    *pOut = D3DXMATRIX(t * a.x * a.x + c, t * a.x * a.y + s * a.z, t * a.x * a.z - s * a.y, 0, //
                       t * a.x * a.y - s * a.z, t * a.y * a.y + c, t * a.y * a.z + s * a.x, 0, //
                       t * a.x * a.z + s * a.y, t * a.y * a.z - s * a.x, t * a.z * a.z + c, 0, //
                       0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* pOut, float yaw, float pitch, float roll)
{
    D3DXMATRIX z, x, y;
    D3DXMatrixRotationZ(&z, roll);
    D3DXMatrixRotationX(&x, pitch);
    D3DXMatrixRotationY(&y, yaw);
    D3DXMatrixMultiply(pOut, &z, &x);
    // The second multiply runs in place on pOut, which Multiply's temporary allows.
    D3DXMatrixMultiply(pOut, pOut, &y);
    return pOut;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp)
{
    // zaxis points from eye to target and xaxis is up × forward; if up is parallel to that
    // direction, the cross product is zero and normalises to zero.
    D3DXVECTOR3 zaxis = *pAt - *pEye;
    D3DXVec3Normalize(&zaxis, &zaxis);
    D3DXVECTOR3 xaxis;
    D3DXVec3Cross(&xaxis, pUp, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVECTOR3 yaxis;
    // The cross product of two orthogonal unit vectors is already unit length, so yaxis is not
    // normalised.
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    const D3DXVECTOR3 eye = *pEye;
    *pOut = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, //
                       xaxis.y, yaxis.y, zaxis.y, 0, //
                       xaxis.z, yaxis.z, zaxis.z, 0, //
                       -D3DXVec3Dot(&xaxis, &eye), -D3DXVec3Dot(&yaxis, &eye), -D3DXVec3Dot(&zaxis, &eye), 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, float fovy, float aspect, float zn, float zf)
{
    // yScale is the cotangent of half the vertical field of view; fovy = π/2 gives 1, and aspect
    // 4/3 then gives xScale 0.75.
    const float yScale = 1.0f / std::tan(fovy * 0.5f);
    const float xScale = yScale / aspect;
    // _34 = 1 copies view z into w, so depth becomes (q·z − q·zn)/z: 0 at z = zn and q·(zf −
    // zn)/zf = 1 at z = zf.
    const float q = zf / (zf - zn);
    *pOut = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -q * zn, 0);
    return pOut;
}

// Maps x in -w/2..w/2 and y in -h/2..h/2 to -1..1, and z to (z − zn)/(zf − zn), giving 0 at zn and
// 1 at zf with w kept at 1.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* pOut, float w, float h, float zn, float zf)
{
    *pOut =
        D3DXMATRIX(2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 1.0f / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return pOut;
}
