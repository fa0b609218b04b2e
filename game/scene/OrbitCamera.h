#pragma once
// The 3D view's camera: an eye circling a look-at point at a distance measured in board radii, turned by
// three angles that the right-button drags change. World space has the board in the x-y plane facing -z:
// yaw turns about z (the board spins in the picture), pitch about x (it tilts), roll about y (it tips).
//
// The orientation is always rebuilt from the three angles and the unrotated offset (0, 0, m_fEyeOffsetZ),
// so turning never accumulates rounding errors. The angles are never wrapped or clamped.
#include "platform/d3dx8/d3dx8math.h"
#include "platform/win32/Types.h"

class COrbitCamera
{
public:
    COrbitCamera();
    virtual ~COrbitCamera();

    // Start position at the given distance: all angles 0, the eye straight in front of the look-at point
    // (0, 0, -1) on the -z side, up +y.
    void Reset(float distance);
    // Stores the three vectors and rebuilds the view matrix; m_vOffset := lookAt - eye.
    void SetViewParams(const D3DXVECTOR3* pEye, const D3DXVECTOR3* pLookAt, const D3DXVECTOR3* pUp);
    // m_vOffset and m_vUp rotated by pitch, then roll, then yaw.
    void UpdateOrientation();
    // Moves the eye around the fixed look-at point. TRUE when the new eye is below z = -1.
    BOOL Orbit();
    // Turns the look-at point around the fixed eye.
    void Pan();
    // Fractions of the back buffer's width and height: a drag across the whole width turns by pi.
    void Rotate(float dx, float dy);
    void Roll(float d);
    // Scales the distance by (1 + d), never below 0. Moves nothing until the next Orbit or Pan.
    void Zoom(float d);

    D3DXVECTOR3 m_vEye;
    D3DXVECTOR3 m_vLookAt;
    D3DXVECTOR3 m_vUp;
    // lookAt - eye after SetViewParams; the rotated eye offset (eye - lookAt) after UpdateOrientation.
    D3DXVECTOR3 m_vOffset;
    D3DXMATRIX m_matView;
    float m_fYaw;
    float m_fPitch;
    float m_fRoll;
    // Eye distance in units of g_fBoardRadius.
    float m_fDistance;
    // The unrotated eye offset along z: -(g_fBoardRadius x m_fDistance).
    float m_fEyeOffsetZ;
};

// The camera of the whole run, built before main.
extern COrbitCamera g_camera;
