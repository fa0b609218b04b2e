// The 3D view's side of interface themes: the theme command with its file dialog, and the scene operations
// each theme key drives.
#include "game/res/Resource.h"
#include "game/scene/GameDraw.h"
#include "game/scene/ResourceCaches.h"
#include "game/scene/View3D.h"
#include "game/scene/ViewTheme.h"

#include "platform/mfc/Wnd.h"
#include "platform/win32/Paths.h"

#include <QFileDialog>

std::function<BOOL(std::string& strPath)> g_pfnChooseThemeFile;

void C3DView::LoadInterfaceTheme()
{
    // A local class of a member function may use what the member function may use: the view's device and
    // its scene set-up.
    class CViewThemeScene : public IThemeScene
    {
    public:
        explicit CViewThemeScene(C3DView& view) : m_view(view) {}

        BOOL LoadBoard(const std::string& strName) override
        {
            if (!LoadMesh(strName)) return FALSE;
            m_view.LoadBoardModel(strName); // found in the cache now
            return TRUE;
        }
        BOOL LoadStone(const std::string& strName) override
        {
            if (!LoadMesh(strName)) return FALSE;
            m_view.LoadStoneModel(strName);
            return TRUE;
        }
        BOOL LoadStoneTexture(BOOL bWhite, const std::string& strName) override
        {
            if (!m_view.m_pDevice) return FALSE;
            IDirect3DTexture8* pTexture = nullptr;
            g_textureCache.Load(m_view.m_pDevice, strName.c_str(), &pTexture, FALSE);
            if (!pTexture) return FALSE;
            IDirect3DTexture8*& slot = bWhite ? g_pWhiteTexture : g_pBlackTexture;
            if (slot) slot->Release();
            slot = pTexture;
            return TRUE;
        }
        BOOL LoadDice(const std::string& strName) override
        {
            CArtMesh* pMesh = LoadMesh(strName);
            if (!pMesh) return FALSE;
            g_pDiceMesh = pMesh;
            return TRUE;
        }
        void Set3DBackground(const std::string& strPath) override
        {
            g_str3DBackgroundPath = strPath;
            g_bShowBackground = 1;
            m_view.LoadBackgroundPicture();
            m_view.ScaleBackgroundPicture();
        }
        void RequestInterfaceBackground(const std::string& strPath) override
        {
            g_strRequestedBackground = strPath;
            if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_COMMAND, ID_APPLY_BACKGROUND, 0);
        }
        void RefreshDeviceResources() override
        {
            if (!m_view.m_pDevice) return;
            m_view.InvalidateDeviceResources();
            m_view.RestoreDeviceResources();
        }

    private:
        CArtMesh* LoadMesh(const std::string& strName)
        {
            if (!m_view.m_pDevice) return nullptr;
            CArtMesh* pMesh = nullptr;
            g_meshCache.Load(m_view.m_pDevice, strName.c_str(), &pMesh);
            return pMesh;
        }
        C3DView& m_view;
    };

    CViewThemeScene scene(*this);
    ApplyInterfaceTheme(g_strThemePath, scene);
}

void C3DView::OnInterfaceTheme()
{
    std::string strPath = g_strThemePath;
    BOOL bChosen = FALSE;
    if (g_pfnChooseThemeFile)
        bChosen = g_pfnChooseThemeFile(strPath);
    else
    {
        // The working folder stays where it is: every "Art\" name of the game is relative to it.
        QFileDialog dlg(GetWidget(), QString(), QString::fromStdString(win32::ResolvePath(strPath)),
                        "Interface Theme Files (*.tem);;All Files (*)");
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setDefaultSuffix("tem");
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        {
            strPath = dlg.selectedFiles().front().toStdString();
            bChosen = TRUE;
        }
    }
    if (!bChosen) return;
    g_strThemePath = strPath;
    LoadInterfaceTheme();
}
