/*
 * Holds the run's single camera as three angles and a distance. Rotate, Roll and Zoom only change
 * those numbers, and nothing moves until Orbit or Pan rebuilds the offset through
 * UpdateOrientation and hands the new eye and look-at to SetViewParams, which builds the view
 * matrix. Orbit keeps the look-at point and moves the eye, while Pan keeps the eye and moves the
 * look-at point.
 */
#include "game/scene/OrbitCamera.h"

#include "game/scene/SceneGlobals.h"

#include <algorithm>

COrbitCamera g_camera;

COrbitCamera::COrbitCamera()
{
    Reset(1.0f);
}

COrbitCamera::~COrbitCamera() = default;

void COrbitCamera::Reset(float distance)
{
    m_fYaw = m_fPitch = m_fRoll = 0.0f;
    m_fDistance = distance;
    m_fEyeOffsetZ = -(g_fBoardRadius * distance);
    const D3DXVECTOR3 eye(0.0f, 0.0f, m_fEyeOffsetZ);
    const D3DXVECTOR3 lookAt(0.0f, 0.0f, -1.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    SetViewParams(&eye, &lookAt, &up);
    // Orbit replaces the eye set above, which ends at lookAt + (0, 0, m_fEyeOffsetZ): a radius of
    // 100 and a distance of 1 give z = -101.
    Orbit();
}

void COrbitCamera::SetViewParams(const D3DXVECTOR3* pEye, const D3DXVECTOR3* pLookAt, const D3DXVECTOR3* pUp)
{
    // Copies first: callers pass our own members.
    const D3DXVECTOR3 eye = *pEye, lookAt = *pLookAt, up = *pUp;
    m_vEye = eye;
    m_vLookAt = lookAt;
    m_vUp = up;
    m_vOffset = lookAt - eye;
    D3DXMatrixLookAtLH(&m_matView, &eye, &lookAt, &up);
}

void COrbitCamera::UpdateOrientation()
{
    D3DXMATRIX rx, ry, rz, r;
    D3DXMatrixRotationX(&rx, m_fPitch);
    D3DXMatrixRotationY(&ry, m_fRoll);
    D3DXMatrixRotationZ(&rz, m_fYaw);
    D3DXMatrixMultiply(&r, &rx, &ry);
    D3DXMatrixMultiply(&r, &r, &rz);
    const D3DXVECTOR3 offset(0.0f, 0.0f, m_fEyeOffsetZ);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXVec3TransformCoord(&m_vOffset, &offset, &r);
    D3DXVec3TransformCoord(&m_vUp, &up, &r);
}

BOOL COrbitCamera::Orbit()
{
    UpdateOrientation();
    m_vEye = m_vLookAt + m_vOffset;
    SetViewParams(&m_vEye, &m_vLookAt, &m_vUp);
    return m_vEye.z < -1.0f;
}

void COrbitCamera::Pan()
{
    UpdateOrientation();
    m_vLookAt = m_vEye - m_vOffset;
    SetViewParams(&m_vEye, &m_vLookAt, &m_vUp);
}

void COrbitCamera::Rotate(float dx, float dy)
{
    m_fYaw -= dx * D3DX_PI;
    m_fPitch += dy * D3DX_PI;
}

void COrbitCamera::Roll(float d)
{
    m_fRoll += d * D3DX_PI;
}

void COrbitCamera::Zoom(float d)
{
    // A d of -0.1 gives 0.9 times the distance, and any d at or below -1 gives 0.
    m_fDistance = std::max(0.0f, (1.0f + d) * m_fDistance);
    m_fEyeOffsetZ = -(g_fBoardRadius * m_fDistance);
}
